/*
 * Shows one achievement group as a button and reports its clicks to the board. The board calls
 * SetData once the button exists and SetChosen whenever the choice changes; Click hands the stored
 * group back to the board, which then updates the buttons.
 */
#include "game/achievements/AchievementBoardGroupHelper.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/achievements/AchievementBoardLogic.h"
#include "game/localization/LocalizationText.h"

namespace game {

void AchievementBoardGroupHelper::Reflect(engine::Fields& f) {
  f("textNameGroup", textNameGroup)("background", background)("colorIdle", colorIdle)("colorChosen", colorChosen);
}

void AchievementBoardGroupHelper::SetData(engine::Asset<AchievementGroupSO> achievementGroupSO,
                                          AchievementBoardLogic* achievementBoardLogic) {
  // SetData may run again on the same object; without the flag each call would add another handler
  // and one click would choose the group several times.
  if (!_listening) {
    if (auto* button = GetComponent<engine::Button>()) {
      // The button is on this object, so it goes with this helper: no removal needed.
      button->onClick.Add(this, &AchievementBoardGroupHelper::Click);
      _listening = true;
    }
  }
  _achievementGroupSO = std::move(achievementGroupSO);
  _achievementBoardLogic = achievementBoardLogic;
  if (textNameGroup) ShowLocalized(*textNameGroup, _achievementGroupSO ? _achievementGroupSO->GetName() : "");
  // Starts idle; the board marks the chosen button afterwards.
  SetChosen(false);
}

void AchievementBoardGroupHelper::SetChosen(bool chosen) {
  if (background) background->color = chosen ? colorChosen : colorIdle;
}

void AchievementBoardGroupHelper::Click() {
  engine::Log::Info("Click");
  if (_achievementBoardLogic && _achievementGroupSO)
    _achievementBoardLogic->ChooseGroupAchievements(_achievementGroupSO);
}

}  // namespace game
