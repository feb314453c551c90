#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/achievements/AchievementBoardLogic.h"
#include "game/achievements/AchievementGroupSO.h"
#include "game/achievements/AchievementsShowOpenLogic.h"
#include "game/data/AchievementSave.h"

namespace game {

/// Keeps the achievement progress: applies points and openings that the game reports, grants
/// rewards into the opened menu objects and has the progress saved with the rest of the player's
/// data. The progress list belongs to the DataManager; this keeps no copy.
///
/// Lifetime: the first controller to awake becomes Instance() and survives scene loads; a copy in
/// a reloaded scene removes its own object. It must awake before the DataManager so it hears the
/// first DataLoaded: every DataLoaded adds records for newly defined achievements and opens the
/// seasonal "Skin_NewYear_0" 0.1 s of game time later. Main thread only.
class AchievementsLogic : public engine::Component {
  TUMBLE_COMPONENT(AchievementsLogic)

 public:
  static constexpr const char* kSeasonalAchievement = "Skin_NewYear_0";
  static constexpr float kSeasonalDelay = 0.1f;

  // --- designer settings
  /// In display order.
  std::vector<engine::Asset<AchievementGroupSO>> achievementsGroupsSO;
  /// The unlock pop-up that announces every opening (none: openings are not shown).
  engine::Ref<AchievementsShowOpenLogic> achievementsShow;
  /// The board the board buttons of every scene open.
  engine::Ref<AchievementBoardLogic> achievementBoardLogic;

  void Reflect(engine::Fields& f) override;

  static AchievementsLogic* Instance();

  const std::vector<engine::Asset<AchievementGroupSO>>& AchievementsGroupsSO() const { return achievementsGroupsSO; }
  AchievementBoardLogic* AchievementBoard() const { return achievementBoardLogic.get(); }

  /// Adds points to a closed achievement's record (saturating at the 32-bit limits) and opens it
  /// once they reach the target. Unknown or opened: nothing happens.
  void AddPoint(const std::string& achivementID, int value);
  /// Opens a closed achievement outright (its points become the target). An identifier without a
  /// record or without a definition changes nothing.
  void OpenAchievement(const std::string& achivementID);
  /// Saves the progress when a record changed since the last save.
  void TrySave();
  bool NeedSave() const { return _needSave; }

  /// The record's points, -1 when there is no record.
  std::int32_t GetCurrentProgressPoint(const std::string& id) const;
  /// The first record with that identifier.
  std::optional<AchievementSave> GetAchievementSave(const std::string& id) const;
  /// The first definition with that identifier, groups in order, achievements in order.
  const AchievementSO* GetAchievementSO(const std::string& id) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void UpdateData();
  void CheckNewAchievements();
  void NewYear();
  /// Opens the record at `index` of the data manager's list when its points reach the target.
  void TryOpenAchievement(std::size_t index);
  bool CheckOpened(const std::string& id) const;
  /// Index of the first record with that identifier.
  std::optional<std::size_t> FindSave(const std::string& id) const;

  bool _needSave = false;
};

}  // namespace game
