#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace game {

/// Thirteen texts in the order of the interface languages (English 0 … Chinese 12).
inline constexpr int kLanguageCount = 13;

/// The language chosen for the interface: the preference "LanguageLocalization", 0 (English)
/// when absent.
int CurrentLanguageLocalization();

/// The text for showing: an Arabian text is stored in reading order and is shown with its
/// characters reversed. Whole characters are reversed, so a character outside the basic plane
/// stays one valid character instead of two swapped halves.
std::string ReversedCharacters(const std::string& text);

/// A group's name in each interface language.
struct LanguagesAchievementGroup {
  std::string nameEnglish, nameRussian, nameSpanish, namePortuguese, nameArabian, nameHindi,
      nameTurkish, nameJapanese, nameFrench, nameIndonesian, nameGerman, nameItalian, nameChinese;

  void Reflect(engine::Fields& f);
  /// The name in `language`; the English one for a value outside the thirteen; Arabian reversed.
  std::string NameIn(int language) const;
  /// The thirteen names joined without separators, in field order.
  std::string GetAllSymbols() const;
};

}  // namespace game
