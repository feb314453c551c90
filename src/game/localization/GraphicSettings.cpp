/*
 * Ties the quality dropdown to the render system's quality settings and to the current language.
 * Start turns string-table keys into per-language name arrays, UpdateData rebuilds the options
 * from the engine's levels, and SwitchLanguage then overwrites each option and the label with the
 * localized name. A pick goes through SetQuality, which applies the level, refreshes the texts and
 * raises the event. The level itself is not stored here but read from the quality settings each
 * time.
 */
#include "game/localization/GraphicSettings.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/render/RenderSystem.h"
#include "game/data/DataManager.h"
#include "game/localization/LocalizationManager.h"

namespace game {

namespace {

using NameFields = std::array<std::vector<std::string> GraphicSettings::*, kLanguageCount>;
// The position in this array is the language number, and Reflect pairs entry i with
// TextFieldNames()[i]. The order must therefore follow the enumeration: entry 4 is textArabian
// because Arabian is 4.
constexpr NameFields kFields{
    &GraphicSettings::textEnglish,    &GraphicSettings::textRussian,  &GraphicSettings::textSpanish,
    &GraphicSettings::textPortuguese, &GraphicSettings::textArabian,  &GraphicSettings::textHindi,
    &GraphicSettings::textTurkish,    &GraphicSettings::textJapanese, &GraphicSettings::textFrench,
    &GraphicSettings::textIndonesian, &GraphicSettings::textGerman,   &GraphicSettings::textItalian,
    &GraphicSettings::textChinese};

}  // namespace

void GraphicSettings::Reflect(engine::Fields& f) {
  f("dropdown", dropdown)("labelText", labelText);
  for (std::size_t i = 0; i < kFields.size(); ++i) f(TextFieldNames()[i], this->*kFields[i]);
  f("nameKeys", nameKeys);
}

void GraphicSettings::ReflectOperations(engine::Operations& ops) { ops("SetQuality", &GraphicSettings::SetQuality); }

// Null when there is no render system, so callers test the result before using it.
engine::QualitySettings* GraphicSettings::Quality() {
  auto* render = engine::FindSubsystem<engine::RenderSystem>();
  return render ? &render->quality() : nullptr;
}

void GraphicSettings::OnEnable() {
  LocalizationManager::SwitchLocalization.Add(this, &GraphicSettings::SwitchLanguage);
  DataManager::DataLoaded.Add(this, &GraphicSettings::UpdateData);
}

void GraphicSettings::OnDisable() {
  LocalizationManager::SwitchLocalization.Remove(this, &GraphicSettings::SwitchLanguage);
  DataManager::DataLoaded.Remove(this, &GraphicSettings::UpdateData);
}

void GraphicSettings::Start() {
  // Must come before UpdateData, which reads the name arrays but does not fill them from the keys.
  FillFromKeys();
  UpdateData();
}

void GraphicSettings::FillFromKeys() {
  if (nameKeys.empty()) return;
  const StringTable* table = StringTable::Shipped();
  if (!table) return;
  // Keys replace whatever names the arrays held, instead of being appended after them.
  for (std::size_t i = 0; i < kFields.size(); ++i) (this->*kFields[i]).clear();
  for (const TextKey& key : nameKeys) {
    const Translations* names = table->Find(key.key);
    // An unknown key is stored as its own text in every language, which keeps entry i matched to
    // level i.
    for (std::size_t i = 0; i < kFields.size(); ++i) (this->*kFields[i]).push_back(names ? (*names)[i] : key.key);
  }
  // Empty keys mark the work as done, so later calls return at once. When no table was available
  // the keys are kept and the next call tries again.
  nameKeys.clear();
}

std::vector<std::string>& GraphicSettings::NamesOf(int language) {
  // No range check here: callers pass a number that IsLanguage has accepted.
  return this->*kFields[static_cast<std::size_t>(language)];
}

std::string GraphicSettings::LevelName(int language, int level) {
  // A number outside the languages falls back to 0, English.
  if (!IsLanguage(language)) language = 0;
  const std::vector<std::string>& names = NamesOf(language);
  if (level >= 0 && static_cast<std::size_t>(level) < names.size()) {
    return ShownIn(language, names[static_cast<std::size_t>(level)]);
  }
  engine::QualitySettings* quality = Quality();
  if (quality && level >= 0 && level < quality->count()) return quality->levels()[static_cast<std::size_t>(level)].name;
  return {};
}

int GraphicSettings::NameCount(int language) {
  FillFromKeys();
  return IsLanguage(language) ? static_cast<int>(NamesOf(language).size()) : 0;
}

std::string GraphicSettings::StoredName(int language, int level) {
  // The NameCount call both fills the arrays and gives the bound. For an invalid language it
  // returns 0, so every level is refused before NamesOf is reached.
  if (level < 0 || level >= NameCount(language)) return {};
  return NamesOf(language)[static_cast<std::size_t>(level)];
}

void GraphicSettings::UpdateData() {
  engine::QualitySettings* quality = Quality();
  if (!quality || !dropdown) return;
  dropdown->ClearOptions();
  dropdown->AddOptions(quality->names());
  // A changed index notifies, and SetQuality then sets the same level again: harmless.
  dropdown->SetValue(quality->currentLevel());
  // Runs last because it renames the options in place, and they have to exist first.
  SwitchLanguage();
}

void GraphicSettings::SwitchLanguage() {
  const int language = static_cast<int>(LocalizationManager::CurrentLanguageLocalization());
  engine::QualitySettings* quality = Quality();
  if (!quality) return;
  if (labelText) labelText->text = LevelName(language, quality->currentLevel());
  if (!dropdown) return;
  for (std::size_t i = 0; i < dropdown->options.size(); ++i) {
    dropdown->options[i] = LevelName(language, static_cast<int>(i));
  }
  dropdown->RefreshShownValue();
}

void GraphicSettings::SetQuality() {
  engine::QualitySettings* quality = Quality();
  if (!quality || !dropdown) return;
  quality->SetLevel(dropdown->value(), true);
  SwitchLanguage();
  // The level is read back from the quality settings, after the texts already show it.
  QualitySwitchEvent.Raise(quality->currentLevel());
}

}  // namespace game
