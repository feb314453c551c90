#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

enum class ScrollMovement : std::uint8_t { Unrestricted, Clamped };
std::span<const std::string_view> TumbleEnumNames(ScrollMovement);

/// A scroll view: dragging (or the wheel over it) moves `content` inside `viewport` (its own
/// rectangle when unset), which clips it. `content` must be a direct child of the viewport; the
/// game sizes it (e.g. to the sum of its rows' heights). Clamped movement keeps the content
/// covering the viewport, or aligned to its top-left when smaller. After a drag the content glides
/// on with `inertia`, slowing by `decelerationRate` per second of real time.
class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
  TUMBLE_COMPONENT(ScrollRect)

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 40.0f;  ///< canvas units per wheel notch
  /// The normalized position after every change.
  Event<glm::vec2> onValueChanged;

  void Reflect(Fields& f) override;
  void Awake() override;
  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

  /// 0 at the bottom, 1 at the top (content taller than the viewport; else 1).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float t);
  /// 0 at the left, 1 at the right.
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float t);
  glm::vec2 velocity() const { return _velocity; }
  void StopMovement() { _velocity = glm::vec2(0.0f); }

 private:
  RectTransform* View() const;
  /// Content and viewport rectangles in the viewport's units; false if the hierarchy is not as
  /// expected.
  bool Bounds(glm::vec2& contentMin, glm::vec2& contentMax, glm::vec2& viewMin, glm::vec2& viewMax) const;
  void Clamp();
  void Move(glm::vec2 delta);
  bool _dragging = false;
  glm::vec2 _dragStartPointer{0.0f};
  glm::vec2 _dragStartContent{0.0f};
  glm::vec2 _lastPointer{0.0f};
  glm::vec2 _velocity{0.0f};
  glm::vec2 _lastNormalized{-1.0f};
};

}  // namespace engine
