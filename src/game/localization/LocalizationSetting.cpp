#include "game/localization/LocalizationSetting.h"

#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/StringTable.h"

namespace game {

namespace {
constexpr int kArabian = static_cast<int>(LanguageLocalization::Arabian);
}

void LocalizationSetting::Reflect(engine::Fields& f) {
  f("dropdown", dropdown)("labelText", labelText)("languages", languages);
}

void LocalizationSetting::ReflectOperations(engine::Operations& ops) {
  ops("SetLanguage", &LocalizationSetting::SetLanguage);
}

void LocalizationSetting::OnEnable() {
  LocalizationManager::SwitchLocalization.Add(this, &LocalizationSetting::SwitchLanguage);
}

void LocalizationSetting::OnDisable() {
  LocalizationManager::SwitchLocalization.Remove(this, &LocalizationSetting::SwitchLanguage);
}

void LocalizationSetting::Start() {
  if (languages.empty()) {
    // Each language's own name is the same in every column, so English reads the stored form.
    if (const StringTable* table = StringTable::Shipped()) {
      for (std::string_view language : kLanguageNames) {
        const Translations* names = table->Find("language." + std::string(language));
        languages.push_back(names ? names->front() : std::string(language));
      }
    }
  }
  if (static_cast<int>(languages.size()) > kArabian) {
    languages[kArabian] = ReversedCharacters(languages[kArabian]);
  }
  const int current = static_cast<int>(LocalizationManager::CurrentLanguageLocalization());
  if (dropdown) {
    dropdown->ClearOptions();
    dropdown->AddOptions(languages);
    dropdown->SetValue(current);
    // The list notifies only when the index changes, and a cleared list already stands at 0.
    if (dropdown->value() == 0) _first = false;
  } else {
    engine::Log::Warning(gameObject().name() + ": LocalizationSetting.dropdown is not set");
    _first = false;
  }
  SwitchLanguage();
}

void LocalizationSetting::SetLanguage() {
  if (!_first && dropdown) LocalizationManager::SwitchLanguage(dropdown->value());
  _first = false;
}

void LocalizationSetting::SwitchLanguage() {
  const auto current = static_cast<std::size_t>(LocalizationManager::CurrentLanguageLocalization());
  // A switch made elsewhere (the two-language button) moves the list's choice too, silently, so
  // the list never shows one language while another is in force.
  if (dropdown && !_first) dropdown->SetValueWithoutNotify(static_cast<int>(current));
  if (labelText) labelText->text = current < languages.size() ? languages[current] : std::string();
}

}  // namespace game
