/*
 * Keeps a picture in step with the stored language. The click operation stores the new language,
 * and ShowPicture reads it back from LocalizationManager instead of keeping a copy, so the click,
 * the switch event and enabling all end in the same redraw.
 */
#include "game/localization/ButtonSwitchLocalization.h"

#include "engine/core/Operations.h"
#include "game/localization/LocalizationManager.h"

namespace game {

void ButtonSwitchLocalization::ReflectOperations(engine::Operations& ops) {
  ops("SwitchLanguage", &ButtonSwitchLocalization::SwitchLanguage);
}

void ButtonSwitchLocalization::OnEnable() {
  LocalizationManager::SwitchLocalization.Add(this, &ButtonSwitchLocalization::ShowPicture);
  // A switch made while the button was disabled was not heard, so the picture is read afresh.
  ShowPicture();
}

void ButtonSwitchLocalization::OnDisable() {
  LocalizationManager::SwitchLocalization.Remove(this, &ButtonSwitchLocalization::ShowPicture);
}

void ButtonSwitchLocalization::Start() { ShowPicture(); }

void ButtonSwitchLocalization::SwitchLanguage() {
  using L = LanguageLocalization;
  const bool english = LocalizationManager::CurrentLanguageLocalization() == L::English;
  LocalizationManager::SwitchLanguage(static_cast<int>(english ? L::Russian : L::English));
  ShowPicture();
}

void ButtonSwitchLocalization::ShowPicture() {
  if (!image) return;
  const bool russian = LocalizationManager::CurrentLanguageLocalization() == LanguageLocalization::Russian;
  image->sprite = russian ? ru : en;
}

}  // namespace game
