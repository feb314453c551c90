#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// One pointer's event as the event system delivers it. Positions are screen pixels from the
/// top-left corner. `pointerId` is the finger id of a touch, or -1 for the mouse.
struct PointerEventData {
  int pointerId = -1;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};  ///< movement since the previous event of this pointer
  glm::vec2 pressPosition{0.0f};
  glm::vec2 scrollDelta{0.0f};   ///< notches, y away from the user positive
  Ref<GameObject> pointerEnter;  ///< the top-most raycast target under the pointer
  Ref<GameObject> pointerPress;  ///< the object that took the press
  bool dragging = false;
};

// Components implement the events they want. The event system delivers each event to the first
// object, from the raycast target up through its parents, that has an enabled component with that
// handler, and calls it on every such component of that object. Enter and exit go to every object
// the pointer enters or leaves, the target and its parents alike.

class PointerEnterHandler {
 public:
  static constexpr const char* kCallbackName = "OnPointerEnter";
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class PointerExitHandler {
 public:
  static constexpr const char* kCallbackName = "OnPointerExit";
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class PointerDownHandler {
 public:
  static constexpr const char* kCallbackName = "OnPointerDown";
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class PointerUpHandler {
 public:
  static constexpr const char* kCallbackName = "OnPointerUp";
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
/// Press and release over the same object, without a drag taken by another object in between.
class PointerClickHandler {
 public:
  static constexpr const char* kCallbackName = "OnPointerClick";
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
/// Drags start once a pressed pointer has moved `EventSystem::dragThreshold` pixels.
class BeginDragHandler {
 public:
  static constexpr const char* kCallbackName = "OnBeginDrag";
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class DragHandler {
 public:
  static constexpr const char* kCallbackName = "OnDrag";
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
 public:
  static constexpr const char* kCallbackName = "OnEndDrag";
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class ScrollHandler {
 public:
  static constexpr const char* kCallbackName = "OnScroll";
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace engine
