#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/text/ShapedText.h"

namespace engine {

class FontSet;

/// Where a text sits in its rectangle.
enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
/// The names JSON settings use ("UpperLeft" … "LowerRight"). Declared beside the enumeration so
/// every reader of a TextAnchor setting sees them.
std::span<const std::string_view> TumbleEnumNames(TextAnchor);

struct TextLayoutSettings {
  float fontSize = 32.0f;         ///< pixels; rounded to whole pixels for the atlas
  glm::vec2 box{100.0f, 100.0f};  ///< pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;       ///< lines break at the box width; otherwise they run past it
  bool truncate = false;  ///< lines below the box bottom are dropped
  bool bestFit = false;   ///< the largest size in [minSize, maxSize] that fits the box
  /// For one unwrapped line: `fontSize` unless the line is wider than the box, then the largest
  /// whole-pixel size at which it fits the box width, never below `minSize`. Ignored with `bestFit`
  /// or `wrap`.
  bool shrinkToWidth = false;
  float minSize = 10.0f;
  float maxSize = 40.0f;
  float lineSpacing = 1.0f;
  /// Lines stacked from the bottom up: for a text handed over reversed for display (Arabic), the
  /// line holding its beginning, which wrapping puts last, then comes first.
  bool reverseLines = false;
};

/// A shaped text placed in a box: glyph pens in pixels from the box's top-left corner (y down, on
/// the baseline), ready to be drawn from a GlyphAtlas at `pixelSize`.
struct TextLayout {
  struct PlacedGlyph {
    int face = 0;
    std::uint32_t glyph = 0;
    glm::vec2 pen{0.0f};
  };
  std::vector<PlacedGlyph> glyphs;
  int pixelSize = 0;
  int lineCount = 0;
  std::vector<int> lineFirstChar;  ///< per line, the index of its first character (-1: empty line)
  glm::vec2 extent{0.0f};          ///< widest line and total height, pixels
  bool fits = true;                ///< every line within the box width and all lines within its height

  static TextLayout Build(const FontSet& fonts, const ShapedText& text, const TextLayoutSettings& settings);
};

}  // namespace engine
