#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace game {

/// A button that toggles the interface between English and Russian (any language other than
/// English goes back to English) and shows the picture of the language in force: `ru` for
/// Russian, `en` for every other. Bind `SwitchLanguage` to the button's click. The picture also
/// follows a switch made elsewhere (the language list) while the button is enabled.
class ButtonSwitchLocalization : public engine::Behaviour {
  TUMBLE_COMPONENT(ButtonSwitchLocalization)

 public:
  engine::Asset<engine::Sprite> ru;
  engine::Asset<engine::Sprite> en;
  engine::Ref<engine::Image> image;

  void Reflect(engine::Fields& f) override { f("ru", ru)("en", en)("image", image); }
  void ReflectOperations(engine::Operations& ops) override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void SwitchLanguage();

 private:
  void ShowPicture();
};

}  // namespace game
