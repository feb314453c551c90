#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "game/data/AchievementSave.h"
#include "game/data/BallSO.h"
#include "game/data/LevelSO.h"
#include "game/data/SkinSO.h"

namespace engine {
class Assets;
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// The single owner of the player's progress (account score, opened menu objects, achievement
/// progress) and of the catalogue of levels, skins and balls.
///
/// Lifetime: created with the first scene; the first manager to awake becomes Instance(), is kept
/// across scene loads and loads the save file at once (DataLoad), raising DataLoaded. A manager
/// that arrives later (a reloaded first scene) destroys its own object in Awake and does nothing
/// else. Instance() is null before the first manager awoke and after it was freed.
///
/// From then on memory is the truth and the file follows it: every SaveProgress() writes the whole
/// record through DataSaver under "AndroidJsonSaves" and raises DataLoaded synchronously. Choices
/// of level, skin and ball and the first-session flag live in the preference store instead
/// (PreferenceKeys.h). Main thread only.
class DataManager : public engine::Component {
  TUMBLE_COMPONENT(DataManager)

 public:
  static constexpr const char* kSaveName = "AndroidJsonSaves";

  // --- designer settings, in this order
  std::vector<engine::Asset<LevelSO>> levelsSO;
  engine::Asset<LevelSO> defaultLevel;
  std::vector<engine::Asset<SkinSO>> skinsSO;
  engine::Asset<SkinSO> defaultSkin;
  std::vector<engine::Asset<BallSO>> ballsSO;
  engine::Asset<BallSO> defaultBall;

  void Reflect(engine::Fields& f) override;

  static DataManager* Instance();
  /// Raised after the start-up load and after every save, synchronously, listeners in the order
  /// they were added. Class-wide, so listeners added before the manager exists hear the first
  /// raise. A listener may save again inside a raise; the nested raise happens at once. A chain
  /// deeper than kMaxNestedRaises is cut (logged as an error) rather than overflowing the stack.
  static inline engine::ClassWide<engine::Event<>> DataLoaded;
  static constexpr int kMaxNestedRaises = 32;

  const std::vector<engine::Asset<LevelSO>>& LevelsSO() const { return levelsSO; }
  const std::vector<engine::Asset<SkinSO>>& SkinsSO() const { return skinsSO; }
  const std::vector<engine::Asset<BallSO>>& BallsSO() const { return ballsSO; }
  const engine::Asset<LevelSO>& DefaultLevelSO() const { return defaultLevel; }
  const engine::Asset<SkinSO>& DefaultSkinSO() const { return defaultSkin; }
  const engine::Asset<BallSO>& DefaultBallSO() const { return defaultBall; }

  std::int32_t CurrentScore() const { return _currentScore; }
  /// Stores the value unchanged and saves (also when it did not change).
  void SetCurrentScore(std::int32_t value);
  /// Reads the preference "IsFirstSession" each time (1 when absent; anything but 0 is true).
  bool IsFirstSession();
  /// False until the data are loaded; then true, unless the player chose mouse input.
  bool IsMobile() const { return _isMobile; }
  /// The device's language as a two-letter code, set when the data are loaded.
  const std::string& CurrentLanguage() const { return _currentLanguage; }
  void SetCurrentLanguage(std::string language) { _currentLanguage = std::move(language); }
  const std::vector<AchievementSave>& AchievementsSaves() const { return _achievementsSaves; }
  void SetAchievementsSaves(std::vector<AchievementSave> saves) { _achievementsSaves = std::move(saves); }
  const std::vector<std::string>& OpenedMenuObjects() const { return _openedMenuObjects; }
  void SetOpenedMenuObjects(std::vector<std::string> objects) { _openedMenuObjects = std::move(objects); }
  bool CanSave() const { return _canSave; }
  void SetCanSave(bool canSave) { _canSave = canSave; }

  /// Loads the save file (a fresh record when there is none or it cannot be used) and raises
  /// DataLoaded. Runs in Awake.
  void DataLoad();
  /// Writes the save file (a failed write is only logged) and raises DataLoaded. Nothing happens
  /// before the data were loaded, so an empty record never overwrites an unread file.
  void SaveProgress();

  /// The record whose objectID equals the stored choice ("LevelID", "SkinID", "BallID"; empty
  /// when none was stored), the first one in catalogue order; the default when none matches.
  /// Looked up anew on every call.
  engine::Asset<LevelSO> CurrentLevelSO() const;
  engine::Asset<SkinSO> CurrentSkinSO() const;
  engine::Asset<BallSO> CurrentBallSO() const;

  /// Records an opened object once; saves when `save` is true and something was added.
  void AddOpenedObject(const std::string& objectID, bool save);
  /// Opens the achievement outright through the achievements controller; nothing happens while no
  /// controller is connected (ConnectAchievements).
  void TryOpenAchievement(const std::string& objectID);
  void SetFirstSessionFalse();
  /// Would publish a score to a named leaderboard; there is none, so nothing happens.
  void NewScoreLeaderBoard(const std::string& nameLB, int value);

  // --- hooks set by the program and other subsystems
  /// The program calls this from `--input mouse` before the first scene: the manager then reports
  /// IsMobile() false after loading. Touch is the default.
  static void SetMouseInput(bool mouse);
  static bool MouseInput();
  /// The achievements controller connects its OpenAchievement here while it exists (and passes an
  /// empty function when it goes), so this layer does not depend on it.
  static void ConnectAchievements(std::function<void(const std::string&)> openAchievement);

  void Awake() override;
  void OnDestroy() override;

 private:
  std::string SystemLanguageAndroid() const;
  void SetIsFirstSession(bool value);
  void RaiseDataLoaded();

  std::int32_t _currentScore = 0;
  bool _isFirstSession = true;
  bool _isMobile = false;
  std::string _currentLanguage;
  std::vector<AchievementSave> _achievementsSaves;
  std::vector<std::string> _openedMenuObjects;
  bool _canSave = false;
  std::string _androidJsonSavesPath = kSaveName;
  int _raiseDepth = 0;
};

}  // namespace game
