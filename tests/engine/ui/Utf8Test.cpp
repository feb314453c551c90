#include "engine/ui/text/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8Test, DecodesEveryLengthAndReplacesMalformedSequences) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"A", U"A"},
      {"\xC3\xBC", U"\u00FC"},              // ü
      {"\xE0\xA4\x95", U"\u0915"},          // क
      {"\xF0\x9F\x8E\xB1", U"\U0001F3B1"},  // four bytes
      {"\xC3", U"\uFFFD"},                  // cut short at the end
      {"\xC3"
       "A",
       U"\uFFFDA"},                     // cut short before ASCII: the A survives
      {"\xC0\x80", U"\uFFFD"},          // overlong NUL
      {"\xED\xA0\x80", U"\uFFFD"},      // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},  // past U+10FFFF
      {"\x80"
       "b",
       U"\uFFFDb"},  // stray continuation byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::Decode(c.bytes), c.expected) << "bytes of length " << c.bytes.size();
  }
}

TEST(Utf8Test, EncodeRoundTripsValidText) {
  const std::string text = "Türkçe हिन्दी 日本語 ﺍﻟﻌﺮﺑﻴﺔ \U0001F3B1";
  EXPECT_EQ(utf8::Encode(utf8::Decode(text)), text);
}

}  // namespace
}  // namespace engine
