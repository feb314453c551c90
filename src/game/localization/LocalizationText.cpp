/*
 * Keeps a text label in step with the chosen language. Start or a later enabling shows the current
 * translation and subscribes to the language switch, whose event calls UpdateLanguage and through
 * it ShowLanguage. The thirteen texts live in separate fields reached by language number through
 * one table of member pointers, and a string table key is copied into those fields on first use. A
 * class-wide list of enabled labels is kept alongside.
 */
#include "game/localization/LocalizationText.h"

#include <array>

#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/localization/LocalizationManager.h"

namespace game {

namespace {

using TextFields = std::array<std::string LocalizationText::*, kLanguageCount>;
// The position here is the language number, so the order must match the enumeration: entry 4 is
// textArabian, the fifth language. ShowLanguage, AllTexts and Reflect all index this array.
constexpr TextFields kFields{
    &LocalizationText::textEnglish,    &LocalizationText::textRussian,  &LocalizationText::textSpanish,
    &LocalizationText::textPortuguese, &LocalizationText::textArabian,  &LocalizationText::textHindi,
    &LocalizationText::textTurkish,    &LocalizationText::textJapanese, &LocalizationText::textFrench,
    &LocalizationText::textIndonesian, &LocalizationText::textGerman,   &LocalizationText::textItalian,
    &LocalizationText::textChinese};

struct EnabledLabels {
  std::vector<LocalizationText*> labels;
};
engine::ClassWide<EnabledLabels> g_enabled;

std::vector<LocalizationText*>& Enabled() { return g_enabled.labels; }

}  // namespace

const std::vector<LocalizationText*>& LocalizationText::EnabledLabels() { return Enabled(); }

void LocalizationText::Reflect(engine::Fields& f) {
  for (std::size_t i = 0; i < kFields.size(); ++i) f(TextFieldNames()[i], this->*kFields[i]);
  f("key", key)("_text", _text);
}

void LocalizationText::FillFromKey() {
  if (key.empty()) return;
  const StringTable* table = StringTable::Shipped();
  const Translations* texts = table ? table->Find(key.key) : nullptr;
  if (!texts) return;  // checked at load; only a table that failed to load gets here
  for (std::size_t i = 0; i < texts->size(); ++i) this->*kFields[i] = (*texts)[i];
  // Clearing the key makes the copy happen once: later calls return at the first check and use the
  // fields. A failed lookup returns earlier and keeps the key, so the next call tries again.
  key.key.clear();
}

Translations LocalizationText::AllTexts() {
  FillFromKey();
  Translations texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = this->*kFields[i];
  return texts;
}

std::string LocalizationText::GetAllSymbols() {
  std::string all;
  for (const std::string& text : AllTexts()) all += text;
  return all;
}

bool LocalizationText::ResolveText() {
  if (!_text) _text = GetComponent<engine::Text>();
  return static_cast<bool>(_text);
}

void LocalizationText::ShowLanguage(int language) {
  if (!IsLanguage(language) || !ResolveText()) return;
  FillFromKey();
  _text->text = ShownIn(language, this->*kFields[static_cast<std::size_t>(language)]);
  // Set on every call, not only for Arabian, so switching away from Arabian turns the line order
  // back.
  _text->reverseLineOrder = language == static_cast<int>(LanguageLocalization::Arabian);
}

void LocalizationText::UpdateLanguage() {
  ShowLanguage(static_cast<int>(LocalizationManager::CurrentLanguageLocalization()));
}

void LocalizationText::Start() {
  if (!ResolveText()) return;
  UpdateLanguage();
  // Reached only when a Text was found. Without one the flag stays true, so later enablings return
  // early as well.
  _firstStart = false;
  LocalizationManager::SwitchLocalization.Add(this, &LocalizationText::UpdateLanguage);
  _listening = true;
}

void LocalizationText::OnEnable() {
  Enabled().push_back(this);
  // The first enabling comes before Start, which does the first showing and subscribing itself.
  // The label is already in the enabled list by then, with or without a Text.
  if (_firstStart || !ResolveText()) return;
  UpdateLanguage();
  // The flag keeps the handler from being added twice, which would update the label twice per
  // switch.
  if (!_listening) LocalizationManager::SwitchLocalization.Add(this, &LocalizationText::UpdateLanguage);
  _listening = true;
}

void LocalizationText::OnDisable() {
  std::erase(Enabled(), this);
  LocalizationManager::SwitchLocalization.Remove(this, &LocalizationText::UpdateLanguage);
  _listening = false;
}

void ShowLocalized(engine::Text& label, std::string shown) {
  label.text = std::move(shown);
  label.reverseLineOrder = LocalizationManager::CurrentLanguageLocalization() == LanguageLocalization::Arabian;
}

}  // namespace game
