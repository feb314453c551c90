#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/text/ShapedText.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };
std::span<const std::string_view> TumbleEnumNames(HorizontalWrapMode);
std::span<const std::string_view> TumbleEnumNames(VerticalWrapMode);

/// A text label in the interface's fonts (see FontSet for the fallback chain), shaped with
/// HarfBuzz and drawn from the glyph atlas at the exact pixel size it appears at. `text` is UTF-8
/// and shown as given, left to right (Arabic arrives in display order from the game). Set `text`
/// directly; the label reshapes when it changes.
class Text : public Graphic {
  TUMBLE_COMPONENT(Text)

  Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }

  std::string text;
  int fontSize = 36;  ///< canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  /// For a single line with horizontalOverflow Overflow (a caption on a button or tile): shown at
  /// `fontSize` while it fits the rectangle's width, and at the largest smaller size that fits when
  /// a longer text (a translation) would run past it, down to `resizeTextMinSize`. Best fit, when on,
  /// takes precedence.
  bool shrinkToFit = false;
  float lineSpacing = 1.0f;
  /// Stacks wrapped lines bottom-up, for texts the game hands over reversed (Arabic): the line with
  /// the text's beginning then reads first.
  bool reverseLineOrder = false;

  void Reflect(Fields& f) override;
  void Populate(UiDrawList& list, UiSystem& ui, const UiPlacement& placement) override;
  bool LooksAsLastPopulated() const override {
    return _populated && text == _shapedText && CurrentLook() == _populatedLook;
  }

  /// The layout of the last draw (pixel size after best fit, lines), for tests and tools.
  const TextLayout& lastLayout() const { return _layout; }

 private:
  struct Key {
    TextLayoutSettings settings;
    bool operator==(const Key& o) const;
  };
  // Everything Populate reads besides the placement, the text (kept in _shapedText) and the atlas.
  struct Look {
    glm::vec4 colour{0.0f};
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 0;
    int resizeTextMaxSize = 0;
    bool shrinkToFit = false;
    float lineSpacing = 0.0f;
    bool reverseLineOrder = false;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const {
    return {drawColor(),          fontSize,          alignment,         horizontalOverflow, verticalOverflow,
            resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize, shrinkToFit,        lineSpacing,
            reverseLineOrder};
  }
  Look _populatedLook;
  bool _populated = false;
  std::string _shapedText;
  bool _shaped = false;
  ShapedText _shape;
  std::optional<Key> _layoutKey;
  TextLayout _layout;
  std::uint32_t _atlasGeneration = 0;
};

}  // namespace engine
