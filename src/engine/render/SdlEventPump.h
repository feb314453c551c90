#pragma once

#include <cstdint>
#include <map>

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine {

class Input;
class Window;

/// Turns SDL's events into the engine's input queue: mouse buttons (left 0, right 1, middle 2),
/// pointer moves and the wheel, touch-screen fingers with their phases, and keys. Positions become
/// drawable pixels from the top-left, the same space as screenshots and cameras. Mouse events that
/// SDL makes up from touches are dropped: the fingers themselves arrive as touches. Also handles the
/// window's own keys and events (F11 full screen, quit, focus lost). Called at phase 1 of the frame.
class SdlEventPump {
 public:
  struct Result {
    bool quit = false;     ///< the window was closed
    bool resized = false;  ///< the drawable size changed
  };

  /// Drains every pending SDL event into `input`. `window` (may be null) converts window points
  /// to pixels and takes F11.
  Result Pump(Input& input, Window* window);
  /// One event; what `Pump` does for each.
  void Handle(const SDL_Event& event, Input& input, Window* window, Result& result);

 private:
  int FingerId(std::int64_t sdlFinger, bool allocate);
  std::map<std::int64_t, int> _fingers;  // SDL finger id -> small id from 0, while down
};

}  // namespace engine
