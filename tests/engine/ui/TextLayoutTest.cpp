/*
 * Checks how shaped text is broken into lines, sized and placed in a box. Each test fills in
 * settings, passes them with a string through the fixture's Lay helper, which shapes and then
 * builds, and inspects line starts, pen positions, the chosen pixel size or the fits flag. Two
 * font sets are loaded once and shared by the whole suite, so tests only read them.
 */
#include "engine/ui/text/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/ui/text/FontSet.h"
#include "engine/ui/text/Utf8.h"

namespace engine {
namespace {

// A monospaced face makes line widths countable: every character is 0.602 em wide.
class TextLayoutTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns from this function when it fails, so a missing face can leave the second
  // pointer null. Deleting null in the teardown does nothing.
  static void SetUpTestSuite() {
    mono = new FontSet();
    ASSERT_TRUE(mono->AddFace("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    full = new FontSet();
    ASSERT_TRUE(full->AddDefaultFaces());
  }
  static void TearDownTestSuite() {
    delete mono;
    delete full;
    mono = full = nullptr;
  }
  static TextLayout Lay(const FontSet& fonts, std::string_view text, TextLayoutSettings s) {
    return TextLayout::Build(fonts, ShapedText::Shape(fonts, text), s);
  }
  static inline FontSet* mono = nullptr;
  static inline FontSet* full = nullptr;
};

// About 12.04 px. Box widths such as 7.5 cells leave half a cell spare, so a small rounding error
// cannot decide where a line breaks.
constexpr float kCell = 20.0f * 1233.0f / 2048.0f;  // one monospaced character at 20 px

TEST_F(TextLayoutTest, WrapsAtSpacesCutsLongWordsAndKeepsHardBreaks) {
  struct Case {
    const char* text;
    float width;
    bool wrap;
    std::vector<int> lineStarts;
    bool fits;
  };
  // Line starts are character indices into the whole text. In the first row "aaa bbb" takes 7 of
  // the 7.5 cells, so the next line starts at index 8, past the space. A word that had to be cut
  // counts as not fitting even though the box has height to spare, and empty text still yields one
  // line, marked -1.
  const Case cases[] = {
      {"aaa bbb ccc", kCell * 7.5f, true, {0, 8}, true},
      {"aaa    bbb", kCell * 4.5f, true, {0, 7}, true},      // spaces at a break vanish
      {"aaaaaaaaaa", kCell * 4.5f, true, {0, 4, 8}, false},  // no break opportunity: cut
      {"ab\n\ncd", kCell * 10.0f, true, {0, 3, 4}, true},    // an empty line starts at its newline
      {"aaa bbb ccc", kCell * 4.5f, false, {0}, false},      // no wrapping: one long line
      {"", kCell, true, {-1}, true},
  };
  for (const auto& c : cases) {
    TextLayoutSettings s;
    s.fontSize = 20.0f;
    s.box = {c.width, 500.0f};
    s.wrap = c.wrap;
    const TextLayout layout = Lay(*mono, c.text, s);
    EXPECT_EQ(layout.lineFirstChar, c.lineStarts) << '"' << c.text << '"';
    EXPECT_EQ(layout.fits, c.fits) << '"' << c.text << '"';
  }
}

TEST_F(TextLayoutTest, WrappedLinesStayInsideTheBox) {
  TextLayoutSettings s;
  s.fontSize = 20.0f;
  s.box = {kCell * 7.5f, 500.0f};
  const TextLayout layout = Lay(*mono, "one two three four five six seven", s);
  EXPECT_GT(layout.lineCount, 3);
  // The pen is a glyph's left edge, so one cell is added to reach its right edge.
  for (const auto& g : layout.glyphs) EXPECT_LE(g.pen.x + kCell, s.box.x + 0.01f);
}

TEST_F(TextLayoutTest, JapaneseBreaksBetweenCharactersButNeverBeforeAFullStop) {
  TextLayoutSettings s;
  s.fontSize = 20.0f;
  // Room for three characters of 20 px. The fourth is the full stop, which may not start a line,
  // so 語 moves down with it and the first line keeps only two.
  s.box = {62.0f, 500.0f};
  const std::string text = "日本語。日本語";
  const TextLayout layout = Lay(*full, text, s);
  const std::u32string chars = utf8::Decode(text);
  EXPECT_EQ(layout.lineFirstChar, (std::vector<int>{0, 2, 5}));  // 日本 | 語。日 | 本語
  for (int start : layout.lineFirstChar) EXPECT_NE(chars[static_cast<std::size_t>(start)], U'。');
}

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInTheBox) {
  struct Case {
    TextAnchor anchor;
    float x;      // first pen x
    float yPart;  // share of the free height above the text
  };
  // Two cells take about 24.08 px of the 100, so the first pen lies at 0, 37.96 or 75.92. The
  // expected y is the share of free height plus the ascent, because the pen sits on the baseline.
  const Case cases[] = {{TextAnchor::UpperLeft, 0.0f, 0.0f},
                        {TextAnchor::MiddleCenter, (100.0f - 2 * kCell) / 2, 0.5f},
                        {TextAnchor::LowerRight, 100.0f - 2 * kCell, 1.0f}};
  const FontSet::LineMetrics m = mono->Metrics(20.0f);
  for (const auto& c : cases) {
    TextLayoutSettings s;
    s.fontSize = 20.0f;
    s.box = {100.0f, 100.0f};
    s.alignment = c.anchor;
    const TextLayout layout = Lay(*mono, "ab", s);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_NEAR(layout.glyphs[0].pen.x, c.x, 0.01f);
    EXPECT_NEAR(layout.glyphs[0].pen.y, (100.0f - m.ascent - m.descent) * c.yPart + m.ascent, 0.01f);
  }
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  TextLayoutSettings s;
  s.box = {120.0f, 40.0f};
  s.bestFit = true;
  s.minSize = 5.0f;
  s.maxSize = 80.0f;
  const std::string text = "aaaa bbbb cccc";
  const TextLayout best = Lay(*mono, text, s);
  ASSERT_TRUE(best.fits);
  // A result at the maximum would say nothing about fitting, since the limit itself would have
  // stopped the search. Below it, one pixel more must fail.
  ASSERT_LT(best.pixelSize, 80);
  TextLayoutSettings bigger = s;
  bigger.bestFit = false;
  bigger.fontSize = static_cast<float>(best.pixelSize + 1);
  EXPECT_FALSE(Lay(*mono, text, bigger).fits);
}

TEST_F(TextLayoutTest, BestFitFallsBackToTheMinimumWhenNothingFits) {
  TextLayoutSettings s;
  // At 5 px high the box cannot hold even the 12 px minimum, so the text is expected to overflow
  // at that size.
  s.box = {10.0f, 5.0f};
  s.bestFit = true;
  s.minSize = 12.0f;
  s.maxSize = 30.0f;
  EXPECT_EQ(Lay(*mono, "does not fit", s).pixelSize, 12);
}

TEST_F(TextLayoutTest, ShrinkToWidthKeepsTheFontSizeUntilTheLineIsTooWideThenFitsIt) {
  struct Case {
    const char* name;
    const char* text;
    float boxCells;  // box width in monospaced cells at 40 px
    float minSize;
    int size;  // the expected pixel size; 0: the largest that fits, below 40
  };
  // The 12-cell box is about 289 px wide. The 34-letter word needs about 819 px at size 40 and
  // fits at about 14, since 40 * 12 / 34 is 14.1. With a minimum of 30 it stays at 30 and runs
  // past the box.
  const Case cases[] = {
      {"a short word keeps its size", "Start", 12.0f, 10.0f, 40},
      {"a wide box never grows the text", "Start", 60.0f, 10.0f, 40},
      {"a long German-like word shrinks", "Donaudampfschifffahrtsgesellschaft", 12.0f, 10.0f, 0},
      {"a line of words shrinks without wrapping", "Einstellungen speichern", 12.0f, 10.0f, 0},
      {"never below the minimum", "Donaudampfschifffahrtsgesellschaft", 12.0f, 30.0f, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayoutSettings s;
    s.fontSize = 40.0f;
    s.wrap = false;
    s.shrinkToWidth = true;
    s.minSize = c.minSize;
    // kCell is measured at 20 px, so it is doubled for the 40 px font.
    s.box = {2.0f * kCell * c.boxCells, 60.0f};
    const TextLayout layout = Lay(*mono, c.text, s);
    EXPECT_EQ(layout.lineCount, 1);
    if (c.size != 0) {
      EXPECT_EQ(layout.pixelSize, c.size);
      continue;
    }
    EXPECT_LT(layout.pixelSize, 40);
    EXPECT_LE(layout.extent.x, s.box.x) << "the line fits the width";
    TextLayoutSettings larger = s;
    larger.shrinkToWidth = false;
    larger.fontSize = static_cast<float>(layout.pixelSize + 1);
    EXPECT_GT(Lay(*mono, c.text, larger).extent.x, s.box.x) << "one pixel more would not fit: the largest size";
  }
}

TEST_F(TextLayoutTest, ReversedLinesPutTheLastLineOnTop) {
  TextLayoutSettings s;
  s.fontSize = 20.0f;
  // Each three-letter word gets its own line and the space at the break has no glyph, so glyphs 0
  // and 3 start the two lines. Larger y is lower.
  s.box = {kCell * 3.5f, 500.0f};
  s.reverseLines = true;
  const TextLayout layout = Lay(*mono, "aaa bbb", s);
  ASSERT_EQ(layout.glyphs.size(), 6u);
  EXPECT_GT(layout.glyphs[0].pen.y, layout.glyphs[3].pen.y) << "the first line sits below the second";
}

TEST_F(TextLayoutTest, TruncateDropsLinesBelowTheBox) {
  TextLayoutSettings s;
  s.fontSize = 20.0f;
  const FontSet::LineMetrics m = mono->Metrics(20.0f);
  // A third line would need one more line height, and only 1 px is spare. Six glyphs remain of the
  // nine letters.
  s.box = {kCell * 3.5f, m.ascent + m.descent + m.lineHeight + 1.0f};  // room for two lines
  s.truncate = true;
  const TextLayout layout = Lay(*mono, "aaa bbb ccc", s);
  EXPECT_EQ(layout.lineCount, 2);
  EXPECT_EQ(layout.glyphs.size(), 6u);
}

}  // namespace
}  // namespace engine
