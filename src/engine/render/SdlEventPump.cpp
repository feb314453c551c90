/*
 * Drains SDL's event queue and translates the events into calls on Input. One Result gathers a
 * whole drain, so several resizes in it still set a single flag. Mouse positions are scaled from
 * window points and finger positions from fractions of the window, so both reach Input in drawable
 * pixels. The finger map is the state kept between calls: it ties a finger to one small id from
 * touch-down until it lifts or the window loses focus.
 */
#include "engine/render/SdlEventPump.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// Ranges map by their offset from the first key, so SDLK_c becomes Key::A + 2. This needs the
// letters, digits and function keys of Key to stay in unbroken, ascending runs. Keypad 0 has its
// own case because SDL numbers it after keypad 9.
Key KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_KP_0:
      return Key::Num0;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::Unknown;
  }
}

// Other buttons, such as side buttons, give -1, which Handle drops.
int ButtonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

/// Window points to drawable pixels (they differ on high-density screens).
glm::vec2 PointScale(Window* window) {
  // A headless window reports its picture size while its SDL window is 1 × 1, so a ratio of the
  // two would be meaningless.
  if (window == nullptr || window->sdlWindow() == nullptr || window->headless()) return {1.0f, 1.0f};
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window->sdlWindow(), &w, &h);
  const glm::ivec2 pixels = window->size();
  if (w <= 0 || h <= 0) return {1.0f, 1.0f};
  // A drawable 1600 wide over a window of 800 points gives 2, so a pointer at x = 100 lands on
  // pixel 200.
  return {static_cast<float>(pixels.x) / static_cast<float>(w), static_cast<float>(pixels.y) / static_cast<float>(h)};
}

// Without a window the factor is 1, which leaves finger positions as SDL's fractions from 0 to 1.
glm::vec2 DrawableSize(Window* window) { return window != nullptr ? glm::vec2(window->size()) : glm::vec2(1.0f); }

}  // namespace

int SdlEventPump::FingerId(std::int64_t sdlFinger, bool allocate) {
  if (auto it = _fingers.find(sdlFinger); it != _fingers.end()) return it->second;
  if (!allocate) return -1;
  int id = 0;
  for (bool taken = true; taken;) {
    taken = false;
    // The map is ordered by SDL's id, not by the small one, so the scan restarts after each hit.
    // With 0 and 2 taken it settles on 1.
    for (const auto& [sdl, small] : _fingers) {
      if (small == id) {
        taken = true;
        ++id;
        break;
      }
    }
  }
  _fingers.emplace(sdlFinger, id);
  return id;
}

SdlEventPump::Result SdlEventPump::Pump(Input& input, Window* window) {
  Result result;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event, input, window, result);
  return result;
}

void SdlEventPump::Handle(const SDL_Event& event, Input& input, Window* window, Result& result) {
  switch (event.type) {
    case SDL_QUIT:
      result.quit = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) result.resized = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.Reset();  // a button released in another window never reaches us
        _fingers.clear();
      }
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      input.QueuePointerMove(glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) *
                             PointScale(window));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      const int button = ButtonFromSdl(event.button.button);
      if (button < 0) return;
      input.QueueMouseButton(
          button, event.type == SDL_MOUSEBUTTONDOWN,
          glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * PointScale(window));
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
      float notches = event.wheel.preciseY;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      input.QueueScroll(notches);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const glm::vec2 position = glm::vec2(event.tfinger.x, event.tfinger.y) * DrawableSize(window);
      // Only a touch-down may claim an id. After a focus loss has emptied the map, a finger still
      // held gets -1 here and stays silent until it touches again.
      const int id = FingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (id < 0) return;  // movement of a finger that went down before we looked
      if (event.type == SDL_FINGERDOWN) {
        input.QueueTouch(id, TouchPhase::Began, position);
      } else if (event.type == SDL_FINGERMOTION) {
        input.QueueTouch(id, TouchPhase::Moved, position);
      } else {
        input.QueueTouch(id, TouchPhase::Ended, position);
        _fingers.erase(event.tfinger.fingerId);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats of a held key stop here, so holding F11 switches full screen once.
      if (event.key.repeat != 0) return;
      const Key key = KeyFromSdl(event.key.keysym.sym);
      const bool down = event.type == SDL_KEYDOWN;
      if (key == Key::F11 && down && window != nullptr) window->ToggleFullscreen();
      input.QueueKey(key, down);
      return;
    }
    default:
      return;
  }
}

}  // namespace engine
