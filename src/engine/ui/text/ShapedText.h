#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class FontSet;

/// A text shaped once, independent of size: HarfBuzz glyphs with advances in ems, grouped into
/// clusters (the smallest pieces layout may put on different lines, e.g. a whole Devanagari
/// conjunct). Layout scales it to any pixel size without shaping again.
///
/// All text is laid out left to right in the order given. Arabic comes from the game already
/// reversed into display order and in its joined presentation forms, so its runs are shaped as plain
/// left-to-right glyph sequences: HarfBuzz must neither reorder nor re-join them.
class ShapedText {
 public:
  struct Glyph {
    int face = 0;
    std::uint32_t glyph = 0;               ///< 0 = the face's "missing" box
    float advance = 0.0f;                  ///< ems
    float offsetX = 0.0f, offsetY = 0.0f;  ///< ems, y up
  };
  struct Cluster {
    int firstChar = 0;  ///< index into the decoded text
    int glyphBegin = 0, glyphEnd = 0;
    float advance = 0.0f;      ///< ems
    bool space = false;        ///< collapses at a line end
    bool newline = false;      ///< a hard break before the next cluster; has no glyphs
    bool breakBefore = false;  ///< a line may start here
  };

  static ShapedText Shape(const FontSet& fonts, std::u32string_view text);
  static ShapedText Shape(const FontSet& fonts, std::string_view utf8);

  const std::vector<Glyph>& glyphs() const { return _glyphs; }
  const std::vector<Cluster>& clusters() const { return _clusters; }

 private:
  void ShapeParagraph(const FontSet& fonts, std::u32string_view text, int offset);
  std::vector<Glyph> _glyphs;
  std::vector<Cluster> _clusters;
};

}  // namespace engine
