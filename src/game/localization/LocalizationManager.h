#pragma once

#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/data/PreferenceKeys.h"
#include "game/localization/LanguageLocalization.h"

namespace game {

/// The one interface language of the whole game, kept in the preference store under
/// "LanguageLocalization" (not in the save file).
///
/// All state is class-wide. The component only connects the first-start choice to the data
/// manager's DataLoaded while it is enabled, so it sits in the persistent managers before the data
/// manager, whose Awake raises the start-up DataLoaded. At the first start the device's language
/// picks the interface language; from then on only SwitchLanguage changes it.
///
/// A stored or requested number outside the thirteen languages is refused with a warning and
/// English is used, so no per-language table is ever indexed with it.
class LocalizationManager : public engine::Component {
  TUMBLE_COMPONENT(LocalizationManager)

 public:
  static constexpr const char* kNameKey = preference_keys::kLanguageLocalization;

  /// Reads the store every time (no caching between reads), English when nothing is stored.
  static LanguageLocalization CurrentLanguageLocalization();
  /// Stores the language, logs "Switch language to: <name>" and tells every listener.
  static void SwitchLanguage(int languageNumber);
  /// Raised after every switch; listeners read CurrentLanguageLocalization themselves.
  static inline engine::ClassWide<engine::Event<>> SwitchLocalization;

  /// The first-start choice: maps DataManager's device language code once, when nothing is stored.
  static void SetLanguageSystem();
  /// The language a device code selects ("ru" → Russian); English for any other code.
  static LanguageLocalization LanguageForCode(const std::string& code);

  void OnEnable() override;
  void OnDisable() override;
  /// "SwitchLanguage" with a language number, for buttons that pick one language.
  void ReflectOperations(engine::Operations& ops) override;

 private:
  void SwitchTo(int languageNumber) { SwitchLanguage(languageNumber); }
  void OnDataLoaded() { SetLanguageSystem(); }
};

}  // namespace game
