#pragma once

#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}  // namespace engine

namespace game {

/// Which volume a ButtonsAudioHelper was meant for.
enum class AudioType { Sound = 0, Music = 1 };
std::span<const std::string_view> TumbleEnumNames(AudioType);

/// A sound or music toggle button of older settings screens, kept so that they still load: it has
/// no behaviour, and "SetTextStyle" and "ClickButton" (bindable by designers) do nothing. The
/// sliders (SliderLogic) set the volumes.
class ButtonsAudioHelper : public engine::Behaviour {
  TUMBLE_COMPONENT(ButtonsAudioHelper)

 public:
  AudioType audioType = AudioType::Sound;
  engine::Ref<engine::Image> image;

  void Reflect(engine::Fields& f) override;
  void ReflectOperations(engine::Operations& ops) override;

  void SetTextStyle() {}
  void ClickButton() {}
};

}  // namespace game
