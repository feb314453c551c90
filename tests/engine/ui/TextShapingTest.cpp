#include <gtest/gtest.h>

#include <memory>

#include "DefaultFonts.h"
#include "LanguageSamples.h"
#include "engine/ui/text/FontSet.h"
#include "engine/ui/text/ShapedText.h"
#include "engine/ui/text/Utf8.h"

namespace engine {
namespace {

class TextShapingTest : public ui_test::DefaultFontsTest {
 protected:
  static std::vector<std::uint32_t> GlyphIds(const ShapedText& shaped) {
    std::vector<std::uint32_t> ids;
    for (const auto& g : shaped.glyphs()) ids.push_back(g.glyph);
    return ids;
  }
};

constexpr int kDejaVu = 0, kLohit = 1, kDroid = 2;

TEST_F(TextShapingTest, EachScriptFallsBackToTheFaceThatHasIt) {
  struct Case {
    const char* text;
    int face;
  };
  const Case cases[] = {{"Ağ", kDejaVu}, {"Ж", kDejaVu}, {"ﻣ", kDejaVu}, {"क", kLohit}, {"日", kDroid}, {"ポ", kDroid}};
  for (const auto& c : cases) {
    const ShapedText shaped = ShapedText::Shape(*fonts, std::string_view(c.text));
    ASSERT_FALSE(shaped.glyphs().empty()) << c.text;
    for (const auto& g : shaped.glyphs()) {
      EXPECT_EQ(g.face, c.face) << c.text;
      EXPECT_NE(g.glyph, 0u) << c.text << " drawn as a missing box";
    }
  }
}

TEST_F(TextShapingTest, SpacesAndDigitsStayInTheRunAroundThem) {
  // A Hindi sentence is one Lohit run, spaces and digits included: cutting it at every space would
  // lose shaping context and multiply draw work.
  const ShapedText shaped = ShapedText::Shape(*fonts, std::string_view("अंक 10 जीतो"));
  for (const auto& g : shaped.glyphs()) EXPECT_EQ(g.face, kLohit);
}

TEST_F(TextShapingTest, HindiConjunctBecomesOneClusterWithFewerGlyphsThanCharacters) {
  // क्ष is KA + VIRAMA + SSA: shaped, the virama disappears into a conjunct. Unshaped it would be
  // three glyphs with a visible virama.
  const std::u32string text = U"\u0915\u094D\u0937";
  const ShapedText shaped = ShapedText::Shape(*fonts, text);
  ASSERT_EQ(shaped.clusters().size(), 1u);
  EXPECT_LT(shaped.glyphs().size(), text.size());
  const std::uint32_t virama = fonts->GlyphIndex(kLohit, 0x094D);
  for (const auto& g : shaped.glyphs()) EXPECT_NE(g.glyph, virama);
}

TEST_F(TextShapingTest, HindiVowelSignIGoesBeforeItsConsonant) {
  // कि is written KA then VOWEL SIGN I, but the sign is drawn to the left of the consonant.
  const ShapedText shaped = ShapedText::Shape(*fonts, std::u32string_view(U"\u0915\u093F"));
  const std::uint32_t ka = fonts->GlyphIndex(kLohit, 0x0915);
  ASSERT_EQ(shaped.glyphs().size(), 2u);
  EXPECT_NE(shaped.glyphs()[0].glyph, ka);
  EXPECT_EQ(shaped.glyphs()[1].glyph, ka);
  EXPECT_EQ(shaped.clusters().size(), 1u) << "the consonant and its sign must not be split across lines";
}

TEST_F(TextShapingTest, ArabicPresentationFormsAreDrawnInTheOrderGivenWithoutRejoining) {
  const std::string display = ui_test::GameDisplayForm(ui_test::kLanguageSamples[4].sentence);
  const std::u32string chars = utf8::Decode(display);
  const ShapedText shaped = ShapedText::Shape(*fonts, chars);
  std::vector<std::uint32_t> expected;
  for (char32_t cp : chars) expected.push_back(fonts->GlyphIndex(kDejaVu, cp));
  EXPECT_EQ(GlyphIds(shaped), expected);
  for (const auto& g : shaped.glyphs()) EXPECT_EQ(g.face, kDejaVu);
}

TEST_F(TextShapingTest, NewlinesBecomeHardBreaksWithoutGlyphs) {
  const ShapedText shaped = ShapedText::Shape(*fonts, std::string_view("ab\ncd"));
  ASSERT_EQ(shaped.clusters().size(), 5u);
  EXPECT_TRUE(shaped.clusters()[2].newline);
  EXPECT_EQ(shaped.glyphs().size(), 4u);
}

TEST_F(TextShapingTest, CharactersNoFontHasAreReportedOnce) {
  // U+0D9A is Sinhala, which none of the game's fonts carry.
  EXPECT_EQ(fonts->MissingCharacters(U"a\u0D9Ab\u0D9A\n"), U"\u0D9A");
  EXPECT_EQ(fonts->MissingCharacters(U"Türkçe\tहिन्दी"), U"");
}

}  // namespace
}  // namespace engine
