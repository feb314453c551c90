/*
 * Keeps the interface language in the preference store and announces changes. Reads go through
 * CurrentLanguageLocalization, which replaces an invalid number with English; writes go through
 * SwitchLanguage, which stores first and raises the event afterwards. When the data manager
 * reports loaded data, SetLanguageSystem picks a language from the device code, but only while the
 * store has no entry.
 */
#include "game/localization/LocalizationManager.h"

#include <array>
#include <utility>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/platform/PreferenceStore.h"
#include "game/data/DataManager.h"

namespace game {

namespace {

/// The last stored language number that was refused, so each bad value is told once.
struct Warned {
  // Starting at 0 is unambiguous, because 0 is English and is never refused.
  int value = 0;
};
engine::ClassWide<Warned> g_warned;

int Refused(int number, const char* what) {
  engine::Log::Warning(std::string(what) + " language " + std::to_string(number) + " is not one of the " +
                       std::to_string(kLanguageCount) + " interface languages (0-" +
                       std::to_string(kLanguageCount - 1) + "): English is used");
  return static_cast<int>(LanguageLocalization::English);
}

}  // namespace

LanguageLocalization LocalizationManager::CurrentLanguageLocalization() {
  auto& store = engine::PreferenceStore::Shared();
  int stored = store.GetInt(kNameKey, 0);
  if (!IsLanguage(stored)) {
    // Warned once per bad value: labels read this on every switch and at every start.
    if (g_warned.value != stored) {
      g_warned.value = stored;
      Refused(stored, "The stored");
    }
    // Only the returned value is corrected; the store keeps the bad number until the next switch.
    stored = 0;
  }
  return static_cast<LanguageLocalization>(stored);
}

void LocalizationManager::SwitchLanguage(int languageNumber) {
  if (!IsLanguage(languageNumber)) languageNumber = Refused(languageNumber, "The requested");
  engine::PreferenceStore::Shared().SetInt(kNameKey, languageNumber);
  engine::Log::Info("Switch language to: " + LanguageName(languageNumber));
  // Raised after the store is written, since listeners read the language back from it.
  if (!SwitchLocalization.empty()) SwitchLocalization.Raise();
}

LanguageLocalization LocalizationManager::LanguageForCode(const std::string& code) {
  using L = LanguageLocalization;
  // Sized by the codes, not by the languages: Indonesian has two codes, and English has none
  // because it is the fallback below.
  static const std::array<std::pair<const char*, L>, 13> kCodes{{
      {"ru", L::Russian},
      {"es", L::Spanish},
      {"pt", L::Portuguese},
      {"ar", L::Arabian},
      {"hi", L::Hindi},
      {"tr", L::Turkish},
      {"ja", L::Japanese},
      {"fr", L::French},
      {"id", L::Indonesian},
      {"in", L::Indonesian},
      {"de", L::German},
      {"it", L::Italian},
      {"zh", L::Chinese},
  }};
  for (const auto& [c, language] : kCodes) {
    // The whole code must match, so "pt" selects Portuguese while "pt-BR" would give English.
    if (code == c) return language;
  }
  return L::English;
}

void LocalizationManager::SetLanguageSystem() {
  const DataManager* data = DataManager::Instance();
  const std::string code = data ? data->CurrentLanguage() : std::string("en");
  engine::Log::Info("Try Set Language System " + code);
  auto& store = engine::PreferenceStore::Shared();
  // HasKey is asked because GetInt would return 0 both for a stored English and for no entry. A
  // choice already made is thus kept on every later DataLoaded.
  if (store.HasKey(kNameKey)) return;
  store.SetInt(kNameKey, static_cast<int>(LanguageForCode(code)));
  // Goes through SwitchLanguage so that listeners hear of the first choice as of any other.
  SwitchLanguage(store.GetInt(kNameKey, 0));
  engine::Log::Info("Set Language System " + code);
}

void LocalizationManager::ReflectOperations(engine::Operations& ops) {
  ops("SwitchLanguage", &LocalizationManager::SwitchTo);
}

void LocalizationManager::OnEnable() { DataManager::DataLoaded.Add(this, &LocalizationManager::OnDataLoaded); }

// Stops only the first-start choice; the static functions keep working without an enabled
// component.
void LocalizationManager::OnDisable() { DataManager::DataLoaded.Remove(this, &LocalizationManager::OnDataLoaded); }

}  // namespace game
