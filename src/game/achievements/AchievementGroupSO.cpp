/*
 * Lists a group record's three fields by name and looks its name up in the language current at
 * each call.
 */
#include "game/achievements/AchievementGroupSO.h"

namespace game {

void AchievementGroupSO::Reflect(engine::Fields& f) {
  f("groupID", groupID)("languagesAchievementGroup", languagesAchievementGroup)("achievements", achievements);
}

std::string AchievementGroupSO::GetName() const {
  return languagesAchievementGroup.NameIn(CurrentLanguageLocalization());
}

}  // namespace game
