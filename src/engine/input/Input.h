#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// The keys are laid out as a keyboard reads, not one to a line.
// clang-format off
/// Keys the game and the input script name. `FromName` accepts the script's spellings ("E", "1",
/// "Escape", "Space", "F11", …).
enum class Key : std::uint8_t {
  Unknown, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Escape, Space, Enter, Tab, Backspace, Left, Right, Up, Down, F1, F2, F3, F4, F5, F6, F7, F8, F9,
  F10, F11, F12, Count
};
// clang-format on
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       ///< pixels from the top-left corner of the window
  glm::vec2 deltaPosition{0.0f};  ///< pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

/// The input state of one frame. The window (or, headless, the input script) queues raw events at
/// any time; `BeginFrame` turns everything queued since the previous frame into this frame's state,
/// at phase 1 of the frame (see engine/core/Engine.h). Positions are pixels from the top-left corner.
///
/// Pointer axes: "Mouse X" and "Mouse Y" are the pointer's movement this frame in pixels × 0.1
/// (right and up are positive), from movement events only: a button pressed at a new position (a
/// scripted tap, a touch screen) moves the pointer without moving the axes; "Mouse ScrollWheel" is the wheel's movement
/// in notches × 0.1 (away from the user positive). In touch mode (`mouseActsAsTouch`) a held primary mouse button is
/// also reported as finger 0, so a desktop can play the touch game; the other way round, a touch screen's finger 0 also
/// moves the pointer and holds the primary button.
class Input {
 public:
  static constexpr int kMouseButtons = 3;
  static constexpr float kAxisPerPixel = 0.1f;
  static constexpr float kAxisPerNotch = 0.1f;

  // --- queries (valid for the whole frame)
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return _mousePosition; }
  float GetAxis(std::string_view name) const;
  float scrollDelta() const { return _scroll; }
  int touchCount() const { return static_cast<int>(_touches.size()); }
  const Touch& GetTouch(int index) const { return _touches.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& touches() const { return _touches; }
  bool GetKeyDown(Key key) const;
  bool GetKey(Key key) const;
  bool GetKeyUp(Key key) const;
  bool anyKeyDown() const;

  bool mouseActsAsTouch() const { return _mouseActsAsTouch; }
  void SetMouseActsAsTouch(bool on) { _mouseActsAsTouch = on; }

  // --- feeding (from the window or the input script); applied at the next BeginFrame
  void QueuePointerMove(glm::vec2 position);
  void QueueMouseButton(int button, bool down, glm::vec2 position);
  void QueueScroll(float notches);
  void QueueKey(Key key, bool down);
  /// A real touch screen finger. Began/Moved/Ended; Stationary is derived.
  void QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position);

  /// One raw event as it was queued; Reset only appears among the recorded ones (a Reset call).
  enum class EventKind : std::uint8_t { Move, Button, Scroll, Key, Touch, Reset };
  struct Event {
    EventKind kind;
    int code = 0;  // button, key or finger id
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
    float amount = 0.0f;
  };
  /// While on, every event queued from outside (the window, a script) is also kept, in order, until
  /// TakeRecorded: a recorded session writes them down to play the session again.
  void SetRecording(bool on) { _recording = on; }
  std::vector<Event> TakeRecorded() { return std::exchange(_recorded, {}); }

  /// Applies everything queued since the last call. Called by the main loop once per frame.
  void BeginFrame();
  /// Forgets every held button, key and touch (focus lost, scene tests).
  void Reset();

 private:
  void Queue(const Event& event) {
    _queue.push_back(event);
    if (_recording) _recorded.push_back(event);
  }
  struct Finger {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 lastPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    bool seenThisFrame = false;
  };
  void ApplyTouch(int fingerId, TouchPhase phase, glm::vec2 position);

  std::vector<Event> _queue;
  bool _recording = false;
  std::vector<Event> _recorded;
  std::array<bool, kMouseButtons> _held{};
  std::array<bool, kMouseButtons> _down{};
  std::array<bool, kMouseButtons> _up{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> _keyHeld{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> _keyDown{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> _keyUp{};
  glm::vec2 _mousePosition{0.0f};
  glm::vec2 _mouseDelta{0.0f};
  float _scroll = 0.0f;
  bool _mouseActsAsTouch = true;
  std::vector<Finger> _fingers;  // fingers alive, including those that ended this frame
  std::vector<Touch> _touches;
};

}  // namespace engine
