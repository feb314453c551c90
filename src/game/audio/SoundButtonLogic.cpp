/*
 * Plays one of two clips through the audio manager in answer to pointer events or to a bound
 * "Click". The pointer handlers share PlayIfInteractable, which checks the controls found in
 * Awake; Click takes its own shorter path.
 */
#include "game/audio/SoundButtonLogic.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioManager.h"

namespace game {

void SoundButtonLogic::Reflect(engine::Fields& f) {
  f("clipButtonEnter", clipButtonEnter)("clipButtonClick", clipButtonClick);
}

void SoundButtonLogic::ReflectOperations(engine::Operations& ops) { ops("Click", &SoundButtonLogic::Click); }

void SoundButtonLogic::Awake() {
  _button = GetComponent<engine::Button>();
  _toggle = GetComponent<engine::Toggle>();
  _dropdown = GetComponent<engine::Dropdown>();
  _slider = GetComponent<engine::Slider>();
}

void SoundButtonLogic::Click() {
  // Only the button's presence counts here, not its interactable setting, so a bound call also
  // sounds for a button that is switched off.
  if (!_button) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(clipButtonClick);
}

void SoundButtonLogic::OnPointerEnter(engine::PointerEventData&) { PlayIfInteractable(clipButtonEnter); }

void SoundButtonLogic::OnPointerClick(engine::PointerEventData&) { PlayIfInteractable(clipButtonClick); }

bool SoundButtonLogic::AnyControlInteractable() const {
  // One enabled control is enough: a disabled button beside an enabled toggle still sounds.
  return (_button && _button->interactable) || (_toggle && _toggle->interactable) ||
         (_dropdown && _dropdown->interactable) || (_slider && _slider->interactable);
}

void SoundButtonLogic::PlayIfInteractable(const engine::Asset<engine::AudioClip>& clip) const {
  AudioManager* audio = AudioManager::Instance();
  if (!audio || !clip || !AnyControlInteractable()) return;
  audio->SoundPlay(clip);
}

}  // namespace game
