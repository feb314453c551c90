#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/draw/UiDrawList.h"

namespace engine {

/// The rectangle of an interface element, beside the object's Transform. Units are canvas units
/// (pixels of the canvas's reference resolution); y points up and anchors run from (0, 0) at the
/// parent's bottom-left to (1, 1) at its top-right:
///
///     size     = (anchorMax − anchorMin) × parent size + sizeDelta
///     position = the anchors' point at `pivot`, + anchoredPosition
///
/// The object's Transform adds to this: its local position's x and y move the element (so
/// transform animation tracks can slide it), its local scale scales it and its rotation about Z
/// turns it, both around the pivot. An object without a RectTransform under a canvas takes its
/// parent's rectangle. Layout runs in the interface's PreUpdate and again before drawing.
///
/// The settings are behind setters (unlike most components') because the layout skips whatever
/// has not changed since it last looked: each setter handed a new value stamps the object's
/// transform (Transform::MarkChanged), and an animation driving one of the floats stamps it too.
class RectTransform : public Component {
  TUMBLE_COMPONENT(RectTransform)

  const glm::vec2& anchorMin() const { return _anchorMin; }
  const glm::vec2& anchorMax() const { return _anchorMax; }
  const glm::vec2& pivot() const { return _pivot; }
  const glm::vec2& anchoredPosition() const { return _anchoredPosition; }
  const glm::vec2& sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(glm::vec2 v) { SetStamped(_anchorMin, v); }
  void SetAnchorMax(glm::vec2 v) { SetStamped(_anchorMax, v); }
  /// Both anchors at one point.
  void SetAnchors(glm::vec2 v) {
    SetStamped(_anchorMin, v);
    SetStamped(_anchorMax, v);
  }
  void SetPivot(glm::vec2 v) { SetStamped(_pivot, v); }
  void SetAnchoredPosition(glm::vec2 v) { SetStamped(_anchoredPosition, v); }
  void SetSizeDelta(glm::vec2 v) { SetStamped(_sizeDelta, v); }

  /// Clips may drive the x and y of anchorMin, anchorMax, anchoredPosition and sizeDelta.
  void Reflect(Fields& f) override;

  /// The element's rectangle in its own units, relative to its pivot (x, y = lower-left corner),
  /// as of the last layout; before the first layout, from its parent's as far as known.
  UiRect rect() const;
  /// Sets the size along one axis (0 = x, 1 = y), keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  /// Stretches over the whole parent.
  void StretchToParent();

  /// As of the last layout: whether the element was laid out, its own-units-to-screen-pixels matrix
  /// (screen y down from the top-left), and its screen centre.
  bool laidOut() const { return _laidOut; }
  const glm::mat3& toScreen() const { return _toScreen; }
  glm::vec2 screenCenter() const;
  /// The axis-aligned screen rectangle (x, y from the top-left, width, height) of the last layout.
  glm::vec4 screenBounds() const;
  /// A screen point in the element's own units (relative to its pivot, y up).
  glm::vec2 ScreenToLocal(glm::vec2 screen) const;
  /// Screen pixels per canvas unit for this element (canvas scale × object scale).
  float pixelScale() const;

  /// Where `child` lies in a parent rectangle (both in the parent's own units, relative to the
  /// parent's pivot), from the child's anchors, pivot, offsets and `extraOffset`: the child's
  /// rectangle relative to its own pivot, and in `pivotPosition` where that pivot is in the parent.
  static UiRect ChildRect(const UiRect& parentRect, const RectTransform& child, glm::vec2 extraOffset,
                          glm::vec2& pivotPosition);

  // Set by the layout pass.
  void SetLayout(const UiRect& rect, const glm::mat3& toScreen);
  void ClearLayout() { _laidOut = false; }

 private:
  glm::vec2 _anchorMin{0.5f};
  glm::vec2 _anchorMax{0.5f};
  glm::vec2 _pivot{0.5f};
  glm::vec2 _anchoredPosition{0.0f};
  glm::vec2 _sizeDelta{100.0f};
  UiRect _rect;
  glm::mat3 _toScreen{1.0f};
  bool _laidOut = false;
};

}  // namespace engine
