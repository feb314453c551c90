/*
 * Turns language numbers into names and prepares stored text for showing. The name table, the
 * setting names and the number checks share one index, the enumeration value, so a new language
 * has to be added at the same position in each per-language table.
 */
#include "game/localization/LanguageLocalization.h"

#include <algorithm>
#include <vector>

namespace game {

std::span<const std::string_view> TumbleEnumNames(LanguageLocalization) { return kLanguageNames; }

const std::array<std::string, kLanguageCount>& TextFieldNames() {
  static const std::array<std::string, kLanguageCount> kNames = [] {
    std::array<std::string, kLanguageCount> names;
    // Built once on first use from kLanguageNames, so entry 1 is "textRussian".
    for (std::size_t n = 0; n < names.size(); ++n) names[n] = "text" + std::string(kLanguageNames[n]);
    return names;
  }();
  return kNames;
}

std::string LanguageName(int number) {
  if (!IsLanguage(number)) return std::to_string(number);
  return std::string(kLanguageNames[static_cast<std::size_t>(number)]);
}

std::string ReversedCharacters(const std::string& text) {
  // Split into UTF-8 sequences; a stray continuation byte stays a character of its own.
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    std::size_t end = i + 1;
    // Stops early at a byte that is not a continuation, so a cut-off sequence does not swallow the
    // next character: in E2 82 41 the first piece is E2 82 and 41 stands alone. No byte is lost.
    while (end < text.size() && end < i + length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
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

std::string ShownIn(int language, const std::string& text) {
  return language == static_cast<int>(LanguageLocalization::Arabian) ? ReversedCharacters(text) : text;
}

}  // namespace game
