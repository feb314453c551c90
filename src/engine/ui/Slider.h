#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
std::span<const std::string_view> TumbleEnumNames(SliderDirection);

/// A value between `minValue` and `maxValue` chosen by pressing or dragging along the slider (the
/// area is the handle's parent rectangle, else the fill's parent, else the slider's own). The fill
/// rectangle's anchors follow the value and so does the handle. Values are clamped to the range
/// (and rounded when `wholeNumbers`); `onValueChanged` is raised only when the value changes.
class Slider : public Selectable, public BeginDragHandler, public DragHandler {
  TUMBLE_COMPONENT(Slider)

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;
  std::vector<PersistentCall> onValueChangedCalls;

  void Reflect(Fields& f) override;
  void Start() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

  float value() const { return _value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

 private:
  float Clamp(float v) const;
  void FromPointer(glm::vec2 screen);
  void UpdateVisuals();
  float _value = 0.0f;
};

}  // namespace engine
