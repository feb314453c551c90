#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/BallSO.h"
#include "game/data/LevelSO.h"
#include "game/data/SkinSO.h"

namespace game {

class MainMenuLogic;

/// One tile of the main menu: the object's picture, its name, and while it is locked a lock with
/// its cost (or, for an object no score opens, the achievement that grants it). Only an open
/// tile's button can be clicked; the click goes to the menu above the tile. Skin and ball tiles
/// carry a child "SelectionImage" that marks the chosen one.
class MainMenuObjectHelper : public engine::Behaviour {
  TUMBLE_COMPONENT(MainMenuObjectHelper)

 public:
  // --- designer settings, in this order
  engine::Ref<engine::Image> imageObject;
  engine::Ref<engine::GameObject> costObj;
  engine::Ref<engine::Text> textCost;
  /// The object's name under its picture (optional).
  engine::Ref<engine::Text> textName;

  void Reflect(engine::Fields& f) override;

  void SetData(const engine::Asset<LevelSO>& levelSO, bool opened);
  void SetData(const engine::Asset<SkinSO>& skinSO, bool opened);
  void SetData(const engine::Asset<BallSO>& ballSO, bool opened);
  void SetSelectionIcon(bool selected);
  const std::string& GetObjectID() const { return _objectID; }

  bool Opened() const { return _opened; }
  bool Selected() const;
  /// What the locked tile says: the cost, or how to get an object no score opens.
  const std::string& CostText() const;

  /// What a locked tile that no score opens says, in the current language: "Achievement: " and
  /// the name of the achievement that grants `objectID`, or "Locked" when none does.
  static std::string HowToGet(const std::string& objectID);
  /// The object's name in the current language (the text "object.<objectID>"); for an object the
  /// texts do not name, the id with spaces ("Level 2" for "Level_2").
  static std::string DisplayName(const std::string& objectID);

  void Awake() override;
  /// Tiles rename themselves when the language changes.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Click();
  void Fill(const std::string& objectID, std::int32_t costToOpen, const engine::Asset<engine::Sprite>& sprite,
            bool opened, bool selectable);
  void TakeButton();
  void ShowTexts();

  engine::Ref<engine::Button> _button;
  engine::Asset<LevelSO> _level;
  engine::Asset<SkinSO> _skin;
  engine::Asset<BallSO> _ball;
  engine::Ref<MainMenuLogic> _mainMenuLogic;
  std::string _objectID;
  std::int32_t _costToOpen = 0;
  engine::Ref<engine::Image> _imageSelection;
  bool _opened = false;
};

}  // namespace game
