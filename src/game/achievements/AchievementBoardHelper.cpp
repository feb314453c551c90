/*
 * Fills one board row from an achievement and the player's points. ProgressView turns the numbers
 * into text, fill and a done flag, and SetData copies these to whichever widgets the template has
 * set.
 */
#include "game/achievements/AchievementBoardHelper.h"

#include <algorithm>

#include "game/localization/LocalizationText.h"
#include "game/localization/StringTable.h"

namespace game {

AchievementProgressView ProgressView(std::int32_t points, std::int32_t pointToOpen) {
  // A target of 0 (or below) is reached by anything, and "x/0" would read as a fault.
  if (pointToOpen <= 0) return {Tr("board.done"), 1.0f, true};
  // The target is at least 1 here, so the clamp's bounds are in order and the division below is
  // not by zero. 12 points of 10 show as "10/10", full and done.
  const std::int32_t shown = std::clamp(points, std::int32_t{-1}, pointToOpen);
  // For −1 of 10 the fraction is −0.1, which is raised to an empty bar.
  const float fill = std::max(0.0f, static_cast<float>(shown) / static_cast<float>(pointToOpen));
  return {std::to_string(shown) + "/" + std::to_string(pointToOpen), fill, shown == pointToOpen};
}

void AchievementBoardHelper::Reflect(engine::Fields& f) {
  f("imageAchievement", imageAchievement)("nameAchievement", nameAchievement)(
      "descriptionAchievement", descriptionAchievement)("textProgress", textProgress)("imageProgress", imageProgress)(
      "doneMark", doneMark)("colorProgress", colorProgress)("colorDone", colorDone);
}

void AchievementBoardHelper::SetData(const AchievementSO& achievementSO, std::int32_t pointProgressGroup) {
  if (imageAchievement && achievementSO.spriteAchievement) imageAchievement->sprite = achievementSO.spriteAchievement;
  if (nameAchievement) ShowLocalized(*nameAchievement, achievementSO.GetName());
  if (descriptionAchievement) ShowLocalized(*descriptionAchievement, achievementSO.GetDescription());
  const AchievementProgressView view = ProgressView(pointProgressGroup, achievementSO.pointToOpen);
  if (textProgress) textProgress->text = view.text;
  if (imageProgress) {
    imageProgress->fillAmount = view.fill;
    imageProgress->color = view.done ? colorDone : colorProgress;
  }
  // Set both ways, so a row filled again with an unfinished achievement loses its mark.
  if (doneMark) doneMark->SetActive(view.done);
}

}  // namespace game
