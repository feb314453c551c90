#include "game/gameplay/AchievementReports.h"

#include <algorithm>
#include <cstdint>

#include "engine/platform/PreferenceStore.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/data/PreferenceKeys.h"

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
  AchievementsLogic* achievements = AchievementsLogic::Instance();
  if (!achievements || levelID.empty() || levelID.find(',') != std::string::npos) return;
  engine::PreferenceStore& store = engine::PreferenceStore::Shared();
  std::string played = store.GetString(preference_keys::kPlayedLevels);
  const std::string entry = levelID + ",";
  // Matched as a whole entry, so "Level_1" is not found inside "Level_10,".
  if (("," + played).find("," + entry) == std::string::npos) {
    played += entry;
    store.SetString(preference_keys::kPlayedLevels, played);
  }
  // The progress catches up with the list rather than adding one, so a save begun again (the list
  // outlasts it) still counts the levels this device has played.
  const auto distinct = static_cast<std::int32_t>(std::count(played.begin(), played.end(), ','));
  for (const char* id : {kLevels3, kLevels8}) {
    const std::int32_t points = achievements->GetCurrentProgressPoint(id);
    if (points >= 0 && points < distinct) Count(id, distinct - points);
  }
}

}  // namespace game::achievement_reports
