#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;
class UiDrawList;
class UiSystem;

/// Where the layout put an element this frame: its rectangle in its own units (relative to the
/// pivot, y up) and the matrix from those units to screen pixels.
struct UiPlacement {
  glm::vec2 rectMin{0.0f};
  glm::vec2 rectMax{0.0f};
  glm::mat3 toScreen{1.0f};
  float alpha = 1.0f;  ///< the product of the canvas groups above
  bool operator==(const UiPlacement&) const = default;
};

/// Something the interface draws: an image or a text. Its `color` is the designer's; the tint is
/// what a button or toggle lays over it for its state, multiplied in when drawing. A graphic that
/// is a `raycastTarget` takes the pointer where it is drawn (including fully transparent parts,
/// so a clear full-screen image blocks input).
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  bool raycastTarget = true;

  glm::vec4 tint() const { return _tint; }
  void SetTint(glm::vec4 tint) { _tint = tint; }
  glm::vec4 drawColor() const { return color * _tint; }

  /// Adds this graphic's pieces. The list's transform maps the element's own pixels (from its
  /// top-left corner, y down, in canvas units) to the screen already.
  virtual void Populate(UiDrawList& list, UiSystem& ui, const UiPlacement& placement) = 0;
  /// Whether Populate would add the same pieces as last time, given the same placement and glyph
  /// atlas: every field that shows is as it was then. The interface keeps last frame's geometry
  /// while this holds for every element. A graphic that cannot tell says no and is redrawn.
  virtual bool LooksAsLastPopulated() const { return false; }

 protected:
  /// Clips may drive "color.r", "color.g", "color.b" and "color.a".
  void ReflectGraphic(Fields& f);

 private:
  glm::vec4 _tint{1.0f};
};

}  // namespace engine
