/*
 * Converts between UTF-8 bytes and 32-bit code points, putting U+FFFD where the input has no legal
 * value instead of reporting an error. Decode takes a lead byte, gathers the continuation bytes it
 * promises and judges the finished value; Encode judges the value first and then picks the byte
 * count.
 */
#include "engine/ui/text/Utf8.h"

namespace engine::utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c0 = static_cast<unsigned char>(text[i]);
    if (c0 < 0x80) {
      out.push_back(c0);
      ++i;
      continue;
    }
    int length = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes; anything lower is an overlong form. C0 80
    // gives cp 0 against a minimum of 0x80, so it is replaced.
    char32_t minimum = 0;
    if ((c0 & 0xE0) == 0xC0) {
      length = 2, cp = c0 & 0x1F, minimum = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
      length = 3, cp = c0 & 0x0F, minimum = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
      length = 4, cp = c0 & 0x07, minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    int taken = 1;
    // Stops before the first byte that does not continue the sequence, leaving it for the next
    // round: E2 82 41 gives one U+FFFD and then "A".
    while (taken < length && i + static_cast<std::size_t>(taken) < text.size() &&
           IsContinuation(static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]))) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]) & 0x3F);
      ++taken;
    }
    i += static_cast<std::size_t>(taken);
    const bool complete = taken == length;
    const bool valid = complete && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(valid ? cp : kReplacement);
  }
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // U+20AC splits into 2, 02 and 2C (hex), which gives E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine::utf8
