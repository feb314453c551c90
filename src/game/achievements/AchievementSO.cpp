/*
 * Lists an achievement's designer fields by name and looks its texts up afresh on each call, so a
 * language change shows at the next call.
 */
#include "game/achievements/AchievementSO.h"

namespace game {

void AchievementSO::Reflect(engine::Fields& f) {
  f("achievementID", achievementID)("pointToOpen", pointToOpen)("spriteAchievement", spriteAchievement)(
      "rewardID", rewardID)("languagesAchievement", languagesAchievement);
}

std::string AchievementSO::GetName() const { return languagesAchievement.NameIn(CurrentLanguageLocalization()); }

std::string AchievementSO::GetDescription() const {
  return languagesAchievement.DescriptionIn(CurrentLanguageLocalization());
}

}  // namespace game
