/*
 * Draws a label through two caches, because shaping and layout go stale for different reasons.
 * Shaping depends on the text alone; layout also depends on pixel sizes, the wrapping settings and
 * the glyph atlas generation. Populate refreshes whichever is out of date, then hands the layout
 * to the draw list.
 */
#include "engine/ui/Text.h"

#include <array>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/draw/UiDrawList.h"

namespace engine {

namespace {
// Entries stand in the order of the enumerators' values, so a change to the enum must be made here
// as well.
constexpr std::array<std::string_view, 2> kHorizontalNames{"Wrap", "Overflow"};
constexpr std::array<std::string_view, 2> kVerticalNames{"Truncate", "Overflow"};
}  // namespace

std::span<const std::string_view> TumbleEnumNames(HorizontalWrapMode) { return kHorizontalNames; }
std::span<const std::string_view> TumbleEnumNames(VerticalWrapMode) { return kVerticalNames; }

// Covers each setting that Populate fills in. One added there but not here would leave an old
// layout in use when it changes. Floats are compared exactly, so even a tiny change of scale lays
// the text out again.
bool Text::Key::operator==(const Key& o) const {
  const TextLayoutSettings &a = settings, &b = o.settings;
  return a.fontSize == b.fontSize && a.box == b.box && a.alignment == b.alignment && a.wrap == b.wrap &&
         a.truncate == b.truncate && a.bestFit == b.bestFit && a.shrinkToWidth == b.shrinkToWidth &&
         a.minSize == b.minSize && a.maxSize == b.maxSize && a.lineSpacing == b.lineSpacing &&
         a.reverseLines == b.reverseLines;
}

void Text::Reflect(Fields& f) {
  ReflectGraphic(f);
  f("text", text)("fontSize", fontSize)("alignment", alignment)("horizontalOverflow", horizontalOverflow)(
      "verticalOverflow", verticalOverflow)("resizeTextForBestFit", resizeTextForBestFit)(
      "resizeTextMinSize", resizeTextMinSize)("resizeTextMaxSize", resizeTextMaxSize)("shrinkToFit", shrinkToFit)(
      "lineSpacing", lineSpacing)("reverseLineOrder", reverseLineOrder);
}

void Text::Populate(UiDrawList& list, UiSystem& ui, const UiPlacement& placement) {
  // Recorded before the early return below, so that a fully transparent or empty label also counts
  // as populated and does not force the draw list to be rebuilt.
  _populatedLook = CurrentLook();
  _populated = true;
  if (!_shaped || _shapedText != text) {
    _shapedText = text;
    _shape = ShapedText::Shape(ui.fonts(), std::string_view(text));
    _shaped = true;
    // The key does not hold the text, so without this reset a new text with the same settings
    // would keep the old layout.
    _layoutKey.reset();
  }
  // The length of the transformed x axis is the number of screen pixels per canvas unit, whatever
  // the rotation. At a scale of 1.5, font size 36 is laid out at 54 pixels and a 200 by 50 box at
  // 300 by 75.
  const float pixelScale = glm::length(glm::vec2(placement.toScreen[0]));
  Key key;
  key.settings.fontSize = static_cast<float>(fontSize) * pixelScale;
  key.settings.box = (placement.rectMax - placement.rectMin) * pixelScale;
  key.settings.alignment = alignment;
  key.settings.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  key.settings.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  key.settings.bestFit = resizeTextForBestFit;
  key.settings.shrinkToWidth = shrinkToFit;
  key.settings.minSize = static_cast<float>(resizeTextMinSize) * pixelScale;
  key.settings.maxSize = static_cast<float>(resizeTextMaxSize) * pixelScale;
  key.settings.lineSpacing = lineSpacing;
  key.settings.reverseLines = reverseLineOrder;
  if (!_layoutKey || !(*_layoutKey == key) || _atlasGeneration != ui.atlas().generation()) {
    _layout = TextLayout::Build(ui.fonts(), _shape, key.settings);
    _layoutKey = key;
    _atlasGeneration = ui.atlas().generation();
  }
  const glm::vec4 colour = drawColor() * glm::vec4(1.0f, 1.0f, 1.0f, placement.alpha);
  if (colour.a <= 0.0f || _layout.glyphs.empty()) return;
  // Canvas units have y up, so the top edge is rectMax.y.
  const glm::vec3 topLeft = placement.toScreen * glm::vec3(placement.rectMin.x, placement.rectMax.y, 1.0f);
  list.AddText(ui.atlas(), _layout, {topLeft.x, topLeft.y}, colour);
}

}  // namespace engine
