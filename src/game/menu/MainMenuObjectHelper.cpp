/*
 * Fills one menu tile from a level, skin or ball record and sends its click back to the menu. Each
 * SetData overload keeps its record and hands the id, cost and picture to Fill, which sets up the
 * card, texts, button and lock. The kept record later tells Click which menu method to call. Texts
 * are built from the stored id and cost alone, so a language switch can redraw them without the
 * record.
 */
#include "game/menu/MainMenuObjectHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationText.h"
#include "game/localization/StringTable.h"
#include "game/menu/MainMenuLogic.h"

namespace game {
namespace {

constexpr glm::vec4 kPlaceholderColor{0.80f, 0.84f, 0.90f, 1.0f};

}  // namespace

void MainMenuObjectHelper::Reflect(engine::Fields& f) {
  f("imageObject", imageObject)("costObj", costObj)("textCost", textCost)("textName", textName);
}

void MainMenuObjectHelper::Awake() {
  TakeButton();
  _mainMenuLogic = gameObject().GetComponentInParent<MainMenuLogic>();
}

// Awake and Fill both call this, and whichever finds the button first subscribes Click. The early
// return keeps that to one subscription however often the tile is filled.
void MainMenuObjectHelper::TakeButton() {
  if (_button) return;
  _button = gameObject().GetComponent<engine::Button>();
  if (_button) _button->onClick.Add(this, &MainMenuObjectHelper::Click);
}

void MainMenuObjectHelper::SetData(const engine::Asset<LevelSO>& levelSO, bool opened) {
  if (!levelSO) return;
  _level = levelSO;
  Fill(levelSO->objectID, levelSO->costToOpen, levelSO->sprite, opened, false);
}

void MainMenuObjectHelper::SetData(const engine::Asset<SkinSO>& skinSO, bool opened) {
  if (!skinSO) return;
  _skin = skinSO;
  Fill(skinSO->objectID, skinSO->costToOpen, skinSO->sprite, opened, true);
}

void MainMenuObjectHelper::SetData(const engine::Asset<BallSO>& ballSO, bool opened) {
  if (!ballSO) return;
  _ball = ballSO;
  Fill(ballSO->objectID, ballSO->costToOpen, ballSO->sprite, opened, true);
}

void MainMenuObjectHelper::Fill(const std::string& objectID, std::int32_t costToOpen,
                                const engine::Asset<engine::Sprite>& sprite, bool opened, bool selectable) {
  TakeButton();
  if (imageObject) {
    imageObject->sprite = sprite;
    if (!sprite) {
      // The tint stands in for the missing picture, so the tile still reads as a card.
      imageObject->color = kPlaceholderColor;
      // Said once per menu, not at every rebuild.
      if (_mainMenuLogic) {
        _mainMenuLogic->ReportMissingPicture(objectID);
      } else {
        engine::Log::Warning("Menu object " + objectID + " has no picture; its tile shows a plain card");
      }
    }
  }
  // The id and cost must be stored before ShowTexts, which reads both and shows nothing while the
  // id is empty.
  _objectID = objectID;
  _costToOpen = costToOpen;
  ShowTexts();
  TakeButton();
  if (_button) _button->interactable = opened;
  if (costObj) costObj->SetActive(!opened);
  _opened = opened;
  // Named after the object, so a script can press "…/Content/Level_2".
  gameObject().SetName(objectID);
  // Without a mark reference SetSelectionIcon does nothing and Selected() is false. Level tiles
  // stay that way: their mark is hidden here, because pressing them starts a level instead of
  // making a choice.
  _imageSelection = nullptr;
  if (engine::Transform* selection = gameObject().transform().FindDeep("SelectionImage")) {
    if (selectable) {
      _imageSelection = selection->gameObject().GetComponent<engine::Image>();
    } else {
      selection->gameObject().SetActive(false);
    }
  }
}

void MainMenuObjectHelper::SetSelectionIcon(bool selected) {
  if (_imageSelection) _imageSelection->gameObject().SetActive(selected);
}

bool MainMenuObjectHelper::Selected() const { return _imageSelection && _imageSelection->gameObject().activeSelf(); }

const std::string& MainMenuObjectHelper::CostText() const {
  // A static empty string, because the method returns a reference that must outlive the call even
  // when the tile has no cost text.
  static const std::string kNone;
  return textCost ? textCost->text : kNone;
}

void MainMenuObjectHelper::Click() {
  MainMenuLogic* menu = _mainMenuLogic.get();
  if (!menu) return;
  // The record that was set decides the action, tested in the order level, skin, ball. A tile that
  // was never filled ignores the press.
  if (_level) {
    menu->ClickPlay(_objectID);
  } else if (_skin) {
    menu->ClickSetSkin(_objectID);
  } else if (_ball) {
    menu->ClickSetBall(_objectID);
  }
}

void MainMenuObjectHelper::ShowTexts() {
  // OnEnable can come before the tile is filled; there is no id to look up yet.
  if (_objectID.empty()) return;
  if (textCost) {
    // An object no score opens is got through an achievement: say which, not "-1".
    ShowLocalized(*textCost, _costToOpen == -1 ? HowToGet(_objectID) : std::to_string(_costToOpen));
  }
  if (textName) ShowLocalized(*textName, DisplayName(_objectID));
}

void MainMenuObjectHelper::OnEnable() {
  LocalizationManager::SwitchLocalization.Add(this, &MainMenuObjectHelper::ShowTexts);
  // The language may have changed while the tile was disabled and not subscribed, so the texts are
  // brought up to date at once.
  ShowTexts();
}

void MainMenuObjectHelper::OnDisable() {
  LocalizationManager::SwitchLocalization.Remove(this, &MainMenuObjectHelper::ShowTexts);
}

// Walks the groups in order and stops at the first achievement whose reward is this object.
// Without an achievements instance or a match it falls through to the locked text.
std::string MainMenuObjectHelper::HowToGet(const std::string& objectID) {
  if (const AchievementsLogic* achievements = AchievementsLogic::Instance()) {
    for (const auto& group : achievements->AchievementsGroupsSO()) {
      if (!group) continue;
      for (const AchievementSO& achievement : group->achievements) {
        if (achievement.rewardID == objectID) {
          return TrFormat("menu.achievementCondition", {{"name", achievement.GetName()}});
        }
      }
    }
  }
  return Tr("menu.locked");
}

std::string MainMenuObjectHelper::DisplayName(const std::string& objectID) {
  const StringTable* table = StringTable::Shipped();
  // A missing table and a missing entry both give null here and lead to the name made from the id.
  if (const Translations* names = table ? table->Find("object." + objectID) : nullptr) {
    return ShownTranslation(*names, static_cast<int>(LocalizationManager::CurrentLanguageLocalization()));
  }
  std::string name = objectID;
  for (char& c : name) {
    if (c == '_') c = ' ';
  }
  return name;
}

}  // namespace game
