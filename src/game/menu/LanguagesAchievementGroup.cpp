/*
 * Picks a group's name for an interface language and prepares Arabian text for display. NameIn
 * maps the language number to one of thirteen fields and passes only the Arabian one through
 * ReversedCharacters, which works on whole UTF-8 characters. The chosen language is read from the
 * preference store on each call, so nothing here needs refreshing after a switch.
 */
#include "game/menu/LanguagesAchievementGroup.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "game/data/PreferenceKeys.h"

namespace game {

namespace {
// Must equal the position of nameArabian in the array built by NameIn.
constexpr int kArabian = 4;
}  // namespace

int CurrentLanguageLocalization() {
  return engine::PreferenceStore::Shared().GetInt(preference_keys::kLanguageLocalization, 0);
}

std::string ReversedCharacters(const std::string& text) {
  // Split into UTF-8 sequences; a stray continuation byte stays a character of its own.
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the expected length. For "aé", bytes 61 C3 A9, the pieces are 61 and C3
    // A9, and the result is C3 A9 61; reversing single bytes would break the é.
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    std::size_t end = i + 1;
    // Stops at the end of the text or at the first byte that is not a continuation, so a cut-off
    // sequence does not swallow the next character. At least one byte is taken each round, so the
    // outer loop ends.
    while (end < text.size() && end < i + length &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
      ++end;
    }
    characters.push_back(text.substr(i, end - i));
    i = end;
  }
  std::reverse(characters.begin(), characters.end());
  std::string reversed;
  reversed.reserve(text.size());
  for (const std::string& c : characters) reversed += c;
  return reversed;
}

void LanguagesAchievementGroup::Reflect(engine::Fields& f) {
  f("nameEnglish", nameEnglish)("nameRussian", nameRussian)("nameSpanish", nameSpanish)(
      "namePortuguese", namePortuguese)("nameArabian", nameArabian)("nameHindi", nameHindi)(
      "nameTurkish", nameTurkish)("nameJapanese", nameJapanese)("nameFrench", nameFrench)(
      "nameIndonesian", nameIndonesian)("nameGerman", nameGerman)("nameItalian", nameItalian)(
      "nameChinese", nameChinese);
}

std::string LanguagesAchievementGroup::NameIn(int language) const {
  const std::array<const std::string*, kLanguageCount> names{
      &nameEnglish, &nameRussian,    &nameSpanish, &namePortuguese, &nameArabian,
      &nameHindi,   &nameTurkish,    &nameJapanese, &nameFrench,    &nameIndonesian,
      &nameGerman,  &nameItalian,    &nameChinese};
  // Must come before the indexing below, which has no bounds check of its own.
  if (language < 0 || language >= kLanguageCount) return nameEnglish;
  return language == kArabian ? ReversedCharacters(nameArabian) : *names[language];
}

std::string LanguagesAchievementGroup::GetAllSymbols() const {
  // Arabian is joined as stored, without the reversal NameIn applies.
  return nameEnglish + nameRussian + nameSpanish + namePortuguese + nameArabian + nameHindi +
         nameTurkish + nameJapanese + nameFrench + nameIndonesian + nameGerman + nameItalian +
         nameChinese;
}

}  // namespace game
