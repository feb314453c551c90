/*
 * Scrolls a content rectangle inside a viewport by changing the content's anchoredPosition, from
 * drags, the wheel, the glide after a drag or the normalized setters. Clamp and the normalized
 * positions measure both rectangles through Bounds, in the viewport's units with y up. LateUpdate
 * advances the glide, clamps once more and raises onValueChanged, so the other methods change the
 * position without notifying anyone themselves.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Same order as the ScrollMovement enumerators.
constexpr std::array<std::string_view, 2> kMovementNames{"Unrestricted", "Clamped"};
constexpr float kStopSpeed = 1.0f;  // canvas units per second
}  // namespace

std::span<const std::string_view> TumbleEnumNames(ScrollMovement) { return kMovementNames; }

void ScrollRect::Reflect(Fields& f) {
  f("content", content)("viewport", viewport)("horizontal", horizontal)("vertical", vertical)(
      "movementType", movementType)("inertia", inertia)("decelerationRate", decelerationRate)("scrollSensitivity",
                                                                                              scrollSensitivity);
}

// The mask is added only where the viewport has none. This runs once, so a viewport assigned later
// does not get one from here.
void ScrollRect::Awake() {
  RectTransform* view = View();
  if (view && !view->GetComponent<RectMask2D>()) view->gameObject().AddComponent<RectMask2D>();
}

RectTransform* ScrollRect::View() const {
  if (viewport) return viewport.get();
  return GetComponent<RectTransform>();
}

// Recomputes the content's rectangle from its current anchors and offsets instead of asking
// content->rect(), which dates from the last layout. Clamp can therefore correct a move made just
// before it in the same frame.
bool ScrollRect::Bounds(glm::vec2& cMin, glm::vec2& cMax, glm::vec2& vMin, glm::vec2& vMax) const {
  RectTransform* view = View();
  if (!content || !view || content->transform().parent() != &view->transform()) return false;
  const UiRect viewRect = view->rect();
  glm::vec2 pivotPosition;
  const UiRect local = RectTransform::ChildRect(viewRect, *content, glm::vec2(0.0f), pivotPosition);
  cMin = pivotPosition + local.min;
  cMax = pivotPosition + local.max;
  vMin = viewRect.min;
  vMax = viewRect.max;
  return true;
}

// Finds the shift that brings the content back, separately for each enabled axis. With a viewport
// from -100 to 100 in y and content from -420 to 80, the top edge is 20 too low, so offset.y is
// 20.
void ScrollRect::Clamp() {
  if (movementType != ScrollMovement::Clamped) return;
  glm::vec2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return;
  glm::vec2 offset(0.0f);
  // Smaller content sits at the top-left; larger content always covers the viewport.
  if (horizontal) {
    if (cMax.x - cMin.x <= vMax.x - vMin.x) {
      offset.x = vMin.x - cMin.x;
    } else if (cMin.x > vMin.x) {
      offset.x = vMin.x - cMin.x;
    } else if (cMax.x < vMax.x) {
      offset.x = vMax.x - cMax.x;
    }
  }
  if (vertical) {
    if (cMax.y - cMin.y <= vMax.y - vMin.y) {
      offset.y = vMax.y - cMax.y;
    } else if (cMax.y < vMax.y) {
      offset.y = vMax.y - cMax.y;
    } else if (cMin.y > vMin.y) {
      offset.y = vMin.y - cMin.y;
    }
  }
  if (offset != glm::vec2(0.0f)) {
    content->SetAnchoredPosition(content->anchoredPosition() + offset);
    // An axis that hit its limit stops gliding, while the other one keeps its speed.
    if (offset.x != 0.0f) _velocity.x = 0.0f;
    if (offset.y != 0.0f) _velocity.y = 0.0f;
  }
}

void ScrollRect::Move(glm::vec2 delta) {
  if (!content) return;
  if (!horizontal) delta.x = 0.0f;
  if (!vertical) delta.y = 0.0f;
  content->SetAnchoredPosition(content->anchoredPosition() + delta);
  Clamp();
}

void ScrollRect::LateUpdate() {
  const float dt = Engine::Get().time().unscaledDeltaTime();
  // Unscaled time keeps the glide independent of the game's time scale.
  if (!_dragging && inertia && _velocity != glm::vec2(0.0f) && dt > 0.0f) {
    Move(_velocity * dt);
    // Raising the rate to the power of dt makes the slowdown independent of the frame rate: at
    // 0.135, a speed of 1000 falls to 135 after one second, in however many steps.
    _velocity *= std::pow(decelerationRate, dt);
    if (glm::length(_velocity) < kStopSpeed) _velocity = glm::vec2(0.0f);
  }
  // Repeated even without a glide, because the content or viewport may have been resized or moved
  // by other code.
  Clamp();
  const glm::vec2 now(horizontalNormalizedPosition(), verticalNormalizedPosition());
  // _lastNormalized starts at -1, outside the 0 to 1 range, so the first LateUpdate raises the
  // event with the initial position.
  if (now != _lastNormalized) {
    _lastNormalized = now;
    onValueChanged.Raise(now);
  }
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* view = View();
  // ScreenToLocal needs the matrix of a finished layout. Without it the drag is not started, and
  // OnDrag then ignores the moves that follow.
  if (!content || !view || !view->laidOut()) return;
  _dragging = true;
  _velocity = glm::vec2(0.0f);
  // From where the press was: the threshold's worth of movement before the drag began counts too.
  _dragStartPointer = view->ScreenToLocal(data.pressPosition);
  _lastPointer = _dragStartPointer;
  _dragStartContent = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* view = View();
  if (!_dragging || !content || !view) return;
  const glm::vec2 pointer = view->ScreenToLocal(data.position);
  // Measured from the start of the drag, not added up per event, so after overshooting a clamped
  // edge the content stays there until the pointer has come back the same distance.
  glm::vec2 target = _dragStartContent + (pointer - _dragStartPointer);
  if (!horizontal) target.x = content->anchoredPosition().x;
  if (!vertical) target.y = content->anchoredPosition().y;
  const glm::vec2 before = content->anchoredPosition();
  content->SetAnchoredPosition(target);
  Clamp();
  const float dt = Engine::Get().time().unscaledDeltaTime();
  // Uses the distance really moved after clamping: 10 units in 0.02 seconds give 500 units per
  // second, and pushing against an edge gives 0.
  if (dt > 0.0f) _velocity = (content->anchoredPosition() - before) / dt;
  _lastPointer = pointer;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  _dragging = false;
  if (!inertia) _velocity = glm::vec2(0.0f);
}

void ScrollRect::OnScroll(PointerEventData& data) {
  // The wheel away from the user shows what is above: the content moves down.
  glm::vec2 delta(0.0f);
  // Vertical wins when both axes are enabled. One notch at the default sensitivity moves the
  // content 40 units.
  if (vertical) {
    delta.y = -data.scrollDelta.y * scrollSensitivity;
  } else if (horizontal) {
    delta.x = data.scrollDelta.y * scrollSensitivity;
  }
  // The wheel cancels a running glide, which would otherwise carry on from the new position.
  _velocity = glm::vec2(0.0f);
  Move(delta);
}

float ScrollRect::verticalNormalizedPosition() const {
  glm::vec2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return 1.0f;
  // The range is how far the content can travel. Content 500 high in a viewport of 200 has 300;
  // with its bottom edge 150 below the viewport's, the position is 150 / 300 = 0.5.
  const float range = (cMax.y - cMin.y) - (vMax.y - vMin.y);
  if (range <= 0.0f) return 1.0f;
  return std::clamp((vMin.y - cMin.y) / range, 0.0f, 1.0f);
}

// Inverts verticalNormalizedPosition: finds where the content's bottom edge must be for t and
// shifts by the difference. A glide in progress keeps its velocity.
void ScrollRect::SetVerticalNormalizedPosition(float t) {
  glm::vec2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return;
  const float range = (cMax.y - cMin.y) - (vMax.y - vMin.y);
  if (range <= 0.0f) return;
  const float wantedMin = vMin.y - std::clamp(t, 0.0f, 1.0f) * range;
  content->SetAnchoredPosition(content->anchoredPosition() + glm::vec2(0.0f, wantedMin - cMin.y));
}

float ScrollRect::horizontalNormalizedPosition() const {
  glm::vec2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return 0.0f;
  const float range = (cMax.x - cMin.x) - (vMax.x - vMin.x);
  // Content that fits counts as being at the left, matching where Clamp puts it.
  if (range <= 0.0f) return 0.0f;
  return std::clamp((vMin.x - cMin.x) / range, 0.0f, 1.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float t) {
  glm::vec2 cMin, cMax, vMin, vMax;
  if (!Bounds(cMin, cMax, vMin, vMax)) return;
  const float range = (cMax.x - cMin.x) - (vMax.x - vMin.x);
  if (range <= 0.0f) return;
  const float wantedMin = vMin.x - std::clamp(t, 0.0f, 1.0f) * range;
  content->SetAnchoredPosition(content->anchoredPosition() + glm::vec2(wantedMin - cMin.x, 0.0f));
}

}  // namespace engine
