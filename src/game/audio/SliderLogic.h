#pragma once

#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
}  // namespace engine

namespace game {

/// What a settings slider controls; the value's name is also its preference key.
/// Sound is the sound effects; Master is the volume of everything.
enum class TypeSlider { Mouse = 0, Sound = 1, Music = 2, Master = 3 };
std::span<const std::string_view> TumbleEnumNames(TypeSlider);
/// "Mouse", "Sound", "Music" or "Master".
const char* PreferenceKey(TypeSlider type);

/// Connects the Slider on its object to a preference. When created it shows the stored value (or
/// `defaultValue` when none is stored, or the stored one is not a number) without passing it on, so
/// opening the settings writes nothing. From Start on, every change of the slider's value is passed
/// on: "Mouse" is stored as it is, "Sound", "Music" and "Master" go through the audio manager
/// (nothing happens while there is none).
class SliderLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(SliderLogic)

 public:
  TypeSlider typeSlider = TypeSlider::Sound;
  float defaultValue = 0.8f;

  void Reflect(engine::Fields& f) override;

  /// Passes the slider's value on (the slider's value-changed event calls it).
  void Change();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void OnValueChanged(float value);

  engine::Ref<engine::Slider> _slider;
  bool _canChange = false;
  bool _listening = false;
};

}  // namespace game
