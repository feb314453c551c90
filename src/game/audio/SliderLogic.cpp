/*
 * Carries a value from the preferences to a slider once, then from the slider back out on each
 * change. Awake fills the slider before OnEnable subscribes, and Start opens the gate that Change
 * checks, so the initial fill is not passed back as if the player had moved the slider. Mouse
 * values go straight to the preference store, while the three volumes are handed to the audio
 * manager.
 */
#include "game/audio/SliderLogic.h"

#include <array>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Slider.h"
#include "game/audio/AudioManager.h"
#include "game/data/PreferenceKeys.h"

namespace game {
namespace {

// Entry n names the TypeSlider of value n, so a new slider type must be added at the same position
// here.
constexpr std::array<std::string_view, 4> kTypeSliderNames = {"Mouse", "Sound", "Music", "Master"};

}  // namespace

std::span<const std::string_view> TumbleEnumNames(TypeSlider) { return kTypeSliderNames; }

const char* PreferenceKey(TypeSlider type) {
  switch (type) {
    case TypeSlider::Mouse:
      return preference_keys::kMouse;
    case TypeSlider::Sound:
      return preference_keys::kSound;
    case TypeSlider::Music:
      return preference_keys::kMusic;
    case TypeSlider::Master:
      return preference_keys::kMaster;
  }
  // Reached only by a number outside the enum, for instance one cast from an integer; the switch
  // has no default.
  return preference_keys::kMouse;
}

void SliderLogic::Reflect(engine::Fields& f) { f("typeSlider", typeSlider)("defaultValue", defaultValue); }

void SliderLogic::Awake() {
  _slider = GetComponent<engine::Slider>();
  if (!_slider) return;
  const float stored = engine::PreferenceStore::Shared().GetFloat(PreferenceKey(typeSlider), defaultValue);
  // NaN is tested for here because it would otherwise reach the slider as a position.
  _slider->SetValue(std::isnan(stored) ? defaultValue : stored);
}

void SliderLogic::OnEnable() {
  if (!_slider || _listening) return;
  _slider->onValueChanged.Add(this, &SliderLogic::OnValueChanged);
  _listening = true;
}

void SliderLogic::Start() { _canChange = true; }

void SliderLogic::OnDisable() {
  if (!_listening) return;
  // The slider may be gone before this component is disabled; the flag is cleared either way, so a
  // later OnEnable can subscribe again.
  if (_slider) _slider->onValueChanged.Remove(this, &SliderLogic::OnValueChanged);
  _listening = false;
}

void SliderLogic::OnValueChanged(float) { Change(); }

void SliderLogic::Change() {
  if (!_canChange || !_slider) return;
  const float value = _slider->value();
  switch (typeSlider) {
    case TypeSlider::Mouse:
      engine::PreferenceStore::Shared().SetFloat(preference_keys::kMouse, value);
      return;
    case TypeSlider::Sound:
      if (AudioManager* audio = AudioManager::Instance()) audio->SoundSetValue(value);
      return;
    case TypeSlider::Music:
      if (AudioManager* audio = AudioManager::Instance()) audio->MusicSetValue(value);
      return;
    case TypeSlider::Master:
      if (AudioManager* audio = AudioManager::Instance()) audio->MasterSetValue(value);
      return;
  }
}

}  // namespace game
