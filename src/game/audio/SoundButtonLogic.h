#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Button;
class Dropdown;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

/// Hover and click sounds of the interface control on its object, played through the audio manager.
///
/// A pointer entering or clicking the object plays `clipButtonEnter` or `clipButtonClick` when the
/// object has a button, toggle, dropdown or slider whose own `interactable` setting is on. The
/// controls are looked up once, in Awake. The pointer click already sounds: a designer binding of
/// "Click" to the button's onClick is for controls whose pointer events do not reach this object,
/// and on one that does it would sound twice.
class SoundButtonLogic : public engine::Behaviour,
                         public engine::PointerEnterHandler,
                         public engine::PointerClickHandler {
  TUMBLE_COMPONENT(SoundButtonLogic)

 public:
  engine::Asset<engine::AudioClip> clipButtonEnter;
  engine::Asset<engine::AudioClip> clipButtonClick;

  void Reflect(engine::Fields& f) override;
  /// Designer bindings may call "Click".
  void ReflectOperations(engine::Operations& ops) override;

  /// Plays the click sound if the object has a button.
  void Click();

  void Awake() override;
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;

 private:
  bool AnyControlInteractable() const;
  void PlayIfInteractable(const engine::Asset<engine::AudioClip>& clip) const;

  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Toggle> _toggle;
  engine::Ref<engine::Dropdown> _dropdown;
  engine::Ref<engine::Slider> _slider;
};

}  // namespace game
