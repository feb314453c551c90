/*
 * Collects raw pointer, key, wheel and touch events and turns them once per frame into a snapshot
 * that the queries read. The Queue methods only append; BeginFrame clears the one-frame flags,
 * ages the fingers, applies the queue in order and then rebuilds the touch list. Held states last
 * across frames, while down and up flags mark changes within one. Mouse and touch feed each other:
 * in touch mode the primary button drives finger 0, and a queued finger 0 drives the pointer and
 * primary button.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {
namespace {

// Indexed by Key, so the order must follow the enum: "0" sits at 27, the value of Num0. Missing
// entries would end the table with empty names.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "Unknown", "A",      "B",     "C",     "D",   "E",         "F",    "G",     "H",   "I",    "J",  "K",
    "L",       "M",      "N",     "O",     "P",   "Q",         "R",    "S",     "T",   "U",    "V",  "W",
    "X",       "Y",      "Z",     "0",     "1",   "2",         "3",    "4",     "5",   "6",    "7",  "8",
    "9",       "Escape", "Space", "Enter", "Tab", "Backspace", "Left", "Right", "Up",  "Down", "F1", "F2",
    "F3",      "F4",     "F5",    "F6",    "F7",  "F8",        "F9",   "F10",   "F11", "F12"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters from b as a has. The
  // casts matter since tolower is undefined for most negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
bool ValidButton(int button) { return button >= 0 && button < Input::kMouseButtons; }
// Buttons are ints at the interface (0 left, 1 right, 2 middle); only valid ones reach the arrays.
std::size_t ButtonIndex(int button) { return static_cast<std::size_t>(button); }

}  // namespace

Key KeyFromName(std::string_view name) {
  if (EqualsIgnoreCase(name, "Esc")) return Key::Escape;
  if (EqualsIgnoreCase(name, "Return")) return Key::Enter;
  for (std::size_t i = 1; i < kKeyNames.size(); ++i) {
    if (EqualsIgnoreCase(name, kKeyNames[i])) return static_cast<Key>(i);
  }
  return Key::Unknown;
}

std::string_view KeyName(Key key) { return Index(key) < kKeyNames.size() ? kKeyNames[Index(key)] : kKeyNames[0]; }

bool Input::GetMouseButtonDown(int button) const { return ValidButton(button) && _down[ButtonIndex(button)]; }
bool Input::GetMouseButton(int button) const { return ValidButton(button) && _held[ButtonIndex(button)]; }
bool Input::GetMouseButtonUp(int button) const { return ValidButton(button) && _up[ButtonIndex(button)]; }
// The key queries index without a range test, so key must be below Key::Count.
bool Input::GetKeyDown(Key key) const { return _keyDown[Index(key)]; }
bool Input::GetKey(Key key) const { return _keyHeld[Index(key)]; }
bool Input::GetKeyUp(Key key) const { return _keyUp[Index(key)]; }
bool Input::anyKeyDown() const {
  return std::ranges::any_of(_keyDown, [](bool b) { return b; }) ||
         std::ranges::any_of(_down, [](bool b) { return b; });
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Mouse X") return _mouseDelta.x * kAxisPerPixel;
  // Window y grows downwards, so the sign is flipped: 20 pixels up is a delta of -20 and an axis
  // of 2.
  if (name == "Mouse Y") return -_mouseDelta.y * kAxisPerPixel;
  if (name == "Mouse ScrollWheel") return _scroll * kAxisPerNotch;
  return 0.0f;
}

void Input::QueuePointerMove(glm::vec2 position) { Queue({.kind = EventKind::Move, .position = position}); }
void Input::QueueMouseButton(int button, bool down, glm::vec2 position) {
  // Dropped here because BeginFrame indexes its arrays with the code unchecked.
  if (!ValidButton(button)) return;
  Queue({.kind = EventKind::Button, .code = button, .down = down, .position = position});
}
void Input::QueueScroll(float notches) { Queue({.kind = EventKind::Scroll, .amount = notches}); }
void Input::QueueKey(Key key, bool down) {
  if (key == Key::Unknown || key == Key::Count) return;
  Queue({.kind = EventKind::Key, .code = static_cast<int>(key), .down = down});
}
void Input::QueueTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
  Queue({.kind = EventKind::Touch, .code = fingerId, .phase = phase, .position = position});
}

void Input::ApplyTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
  auto it = std::ranges::find_if(_fingers, [&](const Finger& f) { return f.id == fingerId; });
  if (phase == TouchPhase::Began) {
    if (it != _fingers.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled) {
      it->position = position;  // a repeated down: treat as movement
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      return;
    }
    if (it != _fingers.end()) _fingers.erase(it);
    // lastPosition starts at the touch point, so the first delta counts only movement after the
    // touch.
    _fingers.push_back({fingerId, position, position, TouchPhase::Began, true});
    return;
  }
  if (it == _fingers.end()) return;  // movement or release of a finger we never saw go down
  it->position = position;
  if (phase == TouchPhase::Moved) {
    // A finger that began this frame stays Began; its new position still shows up in the delta.
    if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
    return;
  }
  // Ended or Canceled. A finger that went down this very frame keeps Began for this frame and ends
  // on the next, so every touch is seen at least once as Began.
  if (it->phase == TouchPhase::Began) {
    // Pushed straight to _queue, not through Queue, so a recording does not get the same end
    // twice.
    _queue.push_back({.kind = EventKind::Touch, .code = fingerId, .phase = phase, .position = position});
    return;
  }
  it->phase = phase;
}

void Input::BeginFrame() {
  _down.fill(false);
  _up.fill(false);
  _keyDown.fill(false);
  _keyUp.fill(false);
  _scroll = 0.0f;
  _mouseDelta = {};
  // Removed a frame after they ended, so Ended stays visible until the next BeginFrame.
  std::erase_if(_fingers,
                [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; });
  for (Finger& f : _fingers) {
    f.phase = TouchPhase::Stationary;
    f.lastPosition = f.position;
  }

  std::vector<Event> events;
  events.swap(_queue);  // deferred touch ends queue themselves again for the next frame
  for (const Event& e : events) {
    switch (e.kind) {
      case EventKind::Move:
        // Moves add up: going from x 10 to 15 to 12 gives a delta of 2.
        _mouseDelta += e.position - _mousePosition;
        _mousePosition = e.position;
        if (_mouseActsAsTouch && _held[0]) ApplyTouch(0, TouchPhase::Moved, e.position);
        break;
      case EventKind::Button:
        _mousePosition = e.position;
        // Only a change of state sets a flag, so a repeated down does nothing more. A press and
        // release in one frame leave both _down and _up set and _held false.
        if (e.down && !_held[ButtonIndex(e.code)]) {
          _held[ButtonIndex(e.code)] = true;
          _down[ButtonIndex(e.code)] = true;
          if (_mouseActsAsTouch && e.code == 0) ApplyTouch(0, TouchPhase::Began, e.position);
        } else if (!e.down && _held[ButtonIndex(e.code)]) {
          _held[ButtonIndex(e.code)] = false;
          _up[ButtonIndex(e.code)] = true;
          if (_mouseActsAsTouch && e.code == 0) ApplyTouch(0, TouchPhase::Ended, e.position);
        }
        break;
      case EventKind::Scroll:
        _scroll += e.amount;
        break;
      case EventKind::Key: {
        const auto k = static_cast<std::size_t>(e.code);
        if (e.down && !_keyHeld[k]) {
          _keyHeld[k] = true;
          _keyDown[k] = true;
        } else if (!e.down && _keyHeld[k]) {
          _keyHeld[k] = false;
          _keyUp[k] = true;
        }
        break;
      }
      case EventKind::Touch:
        ApplyTouch(e.code, e.phase, e.position);
        // A touch screen's first finger also moves the pointer and holds the primary button,
        // so code that reads the pointer (aiming, turning the camera) works on touch devices.
        if (e.code == 0) {
          // Began is left out, or the jump to a new touch point would count as pointer movement.
          if (e.phase == TouchPhase::Moved) _mouseDelta += e.position - _mousePosition;
          _mousePosition = e.position;
          // A deferred end passes through here again next frame; the _held test keeps it from
          // reporting a second release.
          if (e.phase == TouchPhase::Began && !_held[0]) {
            _held[0] = true;
            _down[0] = true;
          } else if ((e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) && _held[0]) {
            _held[0] = false;
            _up[0] = true;
          }
        }
        break;
      case EventKind::Reset:
        break;  // recorded only, never queued
    }
  }

  // Built after all events, so each finger appears once with its final phase and net movement.
  _touches.clear();
  for (const Finger& f : _fingers) {
    _touches.push_back({f.id, f.position, f.position - f.lastPosition, f.phase});
  }
}

void Input::Reset() {
  // Recorded so that a replay can clear its state at the same point in the sequence.
  if (_recording) _recorded.push_back({.kind = EventKind::Reset});
  _queue.clear();
  // Held buttons and keys vanish without an up flag, and the pointer position is kept.
  _held.fill(false);
  _down.fill(false);
  _up.fill(false);
  _keyHeld.fill(false);
  _keyDown.fill(false);
  _keyUp.fill(false);
  _mouseDelta = {};
  _scroll = 0.0f;
  _fingers.clear();
  _touches.clear();
}

}  // namespace engine
