/*
 * Works out an element's rectangle from its anchors, pivot, offset and size, and converts between
 * its own units and screen pixels. The layout pass stores its result through SetLayout; until then
 * rect() derives a rectangle from the parents. The screen conversions read the matrix SetLayout
 * stored, so they mean something only once the element has been laid out.
 */
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {

void RectTransform::Reflect(Fields& f) {
  // Loading writes the members directly; the object is new then, and new objects are stamped. The
  // animator stamps the transform when it writes through the animated ones.
  f.Animated("anchorMin", _anchorMin)
      .Animated("anchorMax", _anchorMax)("pivot", _pivot)
      .Animated("anchoredPosition", _anchoredPosition)
      .Animated("sizeDelta", _sizeDelta);
}

// For a parent spanning -100 to 100 in x, anchors 0 and 1, pivot 0.5 and sizeDelta -20, the size
// is 200 - 20 = 180, the pivot lands at 0 and the returned rectangle runs from -90 to 90.
UiRect RectTransform::ChildRect(const UiRect& parent, const RectTransform& child, glm::vec2 extraOffset,
                                glm::vec2& pivotPosition) {
  const glm::vec2 lo = parent.min + parent.size() * child._anchorMin;
  const glm::vec2 hi = parent.min + parent.size() * child._anchorMax;
  const glm::vec2 size = hi - lo + child._sizeDelta;
  pivotPosition = lo + (hi - lo) * child._pivot + child._anchoredPosition + extraOffset;
  return {-child._pivot * size, -child._pivot * size + size};
}

UiRect RectTransform::rect() const {
  if (_laidOut) return _rect;
  // Not laid out yet (made this frame): what the parent's last rectangle implies.
  UiRect parentRect;
  if (Transform* parent = transform().parent()) {
    if (auto* p = parent->gameObject().GetComponentInParent<RectTransform>()) parentRect = p->rect();
  }
  glm::vec2 pivotPosition;
  return ChildRect(parentRect, *this, glm::vec2(0.0f), pivotPosition);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const glm::vec2 current = rect().size();
  glm::vec2 delta = _sizeDelta;
  // The size is the anchor span plus sizeDelta, so adding the difference gives the size asked for:
  // a span of 300 with sizeDelta -20 is 280, and asking for 200 makes sizeDelta -100.
  delta[axis] += size - current[axis];
  SetSizeDelta(delta);
  // Patches the stored rectangle as well, so rect() reports the new size before the next layout.
  if (_laidOut) {
    _rect.min[axis] = -_pivot[axis] * size;
    _rect.max[axis] = _rect.min[axis] + size;
  }
}

void RectTransform::StretchToParent() {
  SetAnchorMin(glm::vec2(0.0f));
  SetAnchorMax(glm::vec2(1.0f));
  SetAnchoredPosition(glm::vec2(0.0f));
  SetSizeDelta(glm::vec2(0.0f));
}

void RectTransform::SetLayout(const UiRect& rect, const glm::mat3& toScreen) {
  _rect = rect;
  _toScreen = toScreen;
  _laidOut = true;
}

glm::vec2 RectTransform::screenCenter() const {
  const glm::vec3 c = _toScreen * glm::vec3(rect().center(), 1.0f);
  return {c.x, c.y};
}

glm::vec4 RectTransform::screenBounds() const {
  const UiRect r = rect();
  glm::vec2 lo(1e30f), hi(-1e30f);
  // Rotation can make any corner the outermost one, so two opposite corners would not be enough.
  for (glm::vec2 corner : {r.min, r.max, glm::vec2(r.min.x, r.max.y), glm::vec2(r.max.x, r.min.y)}) {
    const glm::vec3 p = _toScreen * glm::vec3(corner, 1.0f);
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
  const glm::vec3 p = glm::inverse(_toScreen) * glm::vec3(screen, 1.0f);
  return {p.x, p.y};
}

// The first column is the screen step of one unit along x; its length does not depend on rotation.
float RectTransform::pixelScale() const { return glm::length(glm::vec2(_toScreen[0])); }

}  // namespace engine
