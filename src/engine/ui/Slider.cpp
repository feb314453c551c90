/*
 * Turns pointer positions into a value and the value into anchors for the fill and handle. A press
 * or drag goes through FromPointer, SetNormalizedValue and SetValue, which clamps, stores, redraws
 * and then notifies. Start and SetValueWithoutNotify clamp and redraw but notify nobody.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Same order as the SliderDirection enumerators.
constexpr std::array<std::string_view, 4> kDirectionNames{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
}

std::span<const std::string_view> TumbleEnumNames(SliderDirection) { return kDirectionNames; }

void Slider::Reflect(Fields& f) {
  ReflectSelectable(f);
  f("minValue", minValue)("maxValue", maxValue)("wholeNumbers", wholeNumbers)("value", _value)("direction", direction)(
      "fillRect", fillRect)("handleRect", handleRect)("onValueChanged", onValueChangedCalls);
}

void Slider::Start() {
  _value = Clamp(_value);
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  // std::clamp requires its lower bound not to exceed the upper, so a range given backwards is
  // sorted first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero. A backwards range needs no special case: from 10 to 0, the value 7.5
  // gives -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetValue(float v) {
  const float clamped = Clamp(v);
  // Stops a drag that stays on the same value from notifying again, and ends the loop when a
  // listener sets the same value back.
  if (clamped == _value) return;
  // Stored and drawn before notifying, so listeners that read the slider see the new value.
  _value = clamped;
  UpdateVisuals();
  onValueChanged.Raise(_value);
  InvokeAll(onValueChangedCalls);
}

void Slider::SetValueWithoutNotify(float v) {
  _value = Clamp(v);
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& data) {
  // The base records the press for the tint; the value then jumps to the pressed point without
  // waiting for a drag.
  Selectable::OnPointerDown(data);
  if (IsInteractable()) FromPointer(data.position);
}

// Empty, but having the handler makes this object take the drag, which would otherwise go to a
// parent such as a scroll view.
void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) FromPointer(data.position);
}

void Slider::FromPointer(glm::vec2 screen) {
  RectTransform* area = nullptr;
  for (RectTransform* r : {handleRect.get(), fillRect.get()}) {
    if (r && r->transform().parent()) {
      area = r->transform().parent()->gameObject().GetComponent<RectTransform>();
      if (area) break;
    }
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area || !area->laidOut()) return;
  const UiRect r = area->rect();
  const glm::vec2 local = area->ScreenToLocal(screen);
  const glm::vec2 size = r.size();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const float extent = horizontal ? size.x : size.y;
  if (extent <= 0.0f) return;
  // Measured from the lower or left edge: in an area from -100 to 100, a pointer at -50 gives 50 /
  // 200 = 0.25, which the reversed directions turn into 0.75. SetNormalizedValue clamps pointers
  // beyond the ends.
  float t = horizontal ? (local.x - r.min.x) / extent : (local.y - r.min.y) / extent;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  // Replaces only the anchor component on the slider's axis, leaving the cross axis as it was set
  // up.
  const auto along = [axis](glm::vec2 v, float value) {
    v[axis] = value;
    return v;
  };
  // The fill spans from the starting end to the value. RightToLeft at 0.25 gives anchors 0.75 to
  // 1, with the handle at 0.75.
  if (fillRect) {
    fillRect->SetAnchorMin(along(fillRect->anchorMin(), reversed ? 1.0f - t : 0.0f));
    fillRect->SetAnchorMax(along(fillRect->anchorMax(), reversed ? 1.0f : t));
  }
  if (handleRect) {
    const float at = reversed ? 1.0f - t : t;
    handleRect->SetAnchorMin(along(handleRect->anchorMin(), at));
    handleRect->SetAnchorMax(along(handleRect->anchorMax(), at));
  }
}

}  // namespace engine
