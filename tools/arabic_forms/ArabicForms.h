#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tools {

/// The stored form of Arabic text: the same reading order, each letter replaced by the presentation
/// form its neighbours call for (isolated, initial, medial or final) and lam followed by an alef by
/// their ligature. The game draws Arabic reversed and unshaped, so this is the only joining it gets.
/// Letters without a presentation form, harakat, digits, Latin and punctuation pass through as they
/// are; harakat do not break the joining of the letters around them, anything else does. The
/// joiners U+200C and U+200D steer the joining and are then dropped, since the game would draw them.
std::u32string ArabicStoredForm(std::u32string_view text);

/// Reads UTF-8 lines from `in` and writes the stored form of each to `out`. A line that is not valid
/// UTF-8 gets one message on `errors` naming its number and is written back untouched, so nothing
/// is lost. A line holding a number or a Latin word outside a {placeholder} is converted all the same,
/// with a warning on `errors`: the game reverses every character of Arabic, so "100" would show as
/// "001". Returns false when any line was not valid UTF-8.
bool WriteArabicStoredForms(std::istream& in, std::ostream& out, std::ostream& errors);

}  // namespace tools
