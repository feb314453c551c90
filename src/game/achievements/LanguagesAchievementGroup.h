#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "game/localization/LanguageLocalization.h"

namespace game {

/// The interface language in force, as a number (LocalizationManager's).
int CurrentLanguageLocalization();

/// A group's name in each interface language.
struct LanguagesAchievementGroup {
  std::string nameEnglish, nameRussian, nameSpanish, namePortuguese, nameArabian, nameHindi, nameTurkish, nameJapanese,
      nameFrench, nameIndonesian, nameGerman, nameItalian, nameChinese;

  void Reflect(engine::Fields& f);
  /// The name in `language`; the English one for a value outside the thirteen; Arabian reversed.
  std::string NameIn(int language) const;
  /// The thirteen names joined without separators, in field order.
  std::string GetAllSymbols() const;
};

}  // namespace game
