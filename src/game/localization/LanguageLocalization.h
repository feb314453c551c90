#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace game {

/// The interface languages. The numeric value is what the preference store holds and the index of
/// every per-language table of the game (label texts, quality names, achievement names).
enum class LanguageLocalization : int {
  English = 0,
  Russian = 1,
  Spanish = 2,
  Portuguese = 3,
  Arabian = 4,
  Hindi = 5,
  Turkish = 6,
  Japanese = 7,
  French = 8,
  Indonesian = 9,
  German = 10,
  Italian = 11,
  Chinese = 12,
};

inline constexpr int kLanguageCount = 13;

inline constexpr std::array<std::string_view, kLanguageCount> kLanguageNames{
    "English",  "Russian", "Spanish",    "Portuguese", "Arabian", "Hindi",  "Turkish",
    "Japanese", "French",  "Indonesian", "German",     "Italian", "Chinese"};

std::span<const std::string_view> TumbleEnumNames(LanguageLocalization);

/// "textEnglish" … "textChinese": the settings of components that hold one text per language.
const std::array<std::string, kLanguageCount>& TextFieldNames();

/// True for the thirteen values; every per-language table is read only after this check.
constexpr bool IsLanguage(int number) { return number >= 0 && number < kLanguageCount; }

/// The enumeration name ("Russian"), or the decimal digits of a number outside it.
std::string LanguageName(int number);

/// The text for showing: an Arabian text is stored in reading order and is shown with its
/// characters reversed. Whole characters are reversed, so a character outside the basic plane
/// stays one valid character instead of two swapped halves.
std::string ReversedCharacters(const std::string& text);

/// `text` as a label in `language` shows it: reversed for Arabian, unchanged otherwise.
std::string ShownIn(int language, const std::string& text);

}  // namespace game
