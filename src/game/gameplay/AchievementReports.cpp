#include "game/gameplay/AchievementReports.h"

#include "engine/platform/PreferenceStore.h"
#include "game/menu/AchievementsLogic.h"

namespace game::achievement_reports {
namespace {

bool Opened(const AchievementsLogic& achievements, const std::string& id) {
  const auto save = achievements.GetAchievementSave(id);
  return save && save->opened;
}

}  // namespace

void Count(const std::string& achievementID, int points) {
  AchievementsLogic* achievements = AchievementsLogic::Instance();
  if (!achievements) return;
  const bool before = Opened(*achievements, achievementID);
  achievements->AddPoint(achievementID, points);
  if (!before && Opened(*achievements, achievementID)) achievements->TrySave();
}

void LevelPlayed(const std::string& levelID) {
  // Without the controller nothing counts, and the list is not written either.
  if (!AchievementsLogic::Instance() || levelID.empty() || levelID.find(',') != std::string::npos) return;
  engine::PreferenceStore& store = engine::PreferenceStore::Shared();
  const std::string played = store.GetString(kPlayedLevelsKey);
  const std::string entry = levelID + ",";
  // Matched as a whole entry, so "Level_1" is not found inside "Level_10,".
  if (("," + played).find("," + entry) != std::string::npos) return;
  store.SetString(kPlayedLevelsKey, played + entry);
  Count(kLevels3);
  Count(kLevels8);
}

}  // namespace game::achievement_reports
