#include "app/WindowLife.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Window.h"
#include "game/ads/AdsManager.h"

namespace app {

namespace {

constexpr const char* kWidth = "WindowWidth";
constexpr const char* kHeight = "WindowHeight";
constexpr const char* kX = "WindowX";
constexpr const char* kY = "WindowY";
constexpr const char* kFullscreen = "WindowFullscreen";
constexpr int kMinSide = 320;
constexpr int kMaxSide = 16384;

// A remembered position is used only while some display still shows the window's top-left corner,
// so a monitor unplugged since does not open the game off screen.
bool OnSomeDisplay(int x, int y) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    const SDL_Point corner{x, y};
    if (SDL_PointInRect(&corner, &bounds)) return true;
  }
  return false;
}

}  // namespace

void WindowLife::Restore(engine::Window& window, bool keepSize) {
  if (window.headless()) return;
  auto& store = engine::PreferenceStore::Shared();
  SDL_Window* sdl = window.sdlWindow();
  if (!keepSize && store.HasKey(kWidth) && store.HasKey(kHeight)) {
    const int width = store.GetInt(kWidth), height = store.GetInt(kHeight);
    if (width >= kMinSide && height >= kMinSide && width <= kMaxSide && height <= kMaxSide) {
      SDL_SetWindowSize(sdl, width, height);
    } else {
      engine::Log::Warning("Remembered window size " + std::to_string(width) + "x" + std::to_string(height) +
                           " is not usable; the default size is used");
    }
  }
  if (store.HasKey(kX) && store.HasKey(kY)) {
    const int x = store.GetInt(kX), y = store.GetInt(kY);
    if (OnSomeDisplay(x, y)) SDL_SetWindowPosition(sdl, x, y);
  }
  if (store.GetInt(kFullscreen, 0) == 1) window.SetFullscreen(true);
}

void WindowLife::Remember(const engine::Window& window) {
  if (window.headless()) return;
  auto& store = engine::PreferenceStore::Shared();
  store.SetInt(kFullscreen, window.fullscreen() ? 1 : 0);
  // In full screen, the size and place it came from: the window a player gets back with F11.
  const engine::Window::Placement windowed = window.windowedPlacement();
  store.SetInt(kWidth, windowed.size.x);
  store.SetInt(kHeight, windowed.size.y);
  store.SetInt(kX, windowed.position.x);
  store.SetInt(kY, windowed.position.y);
}

bool WindowLife::Watch(const engine::Window& window) {
  if (window.headless()) return false;
  const Uint32 flags = SDL_GetWindowFlags(window.sdlWindow());
  const bool focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  _hadFocus = _hadFocus || focused;
  return SetBackground((flags & SDL_WINDOW_MINIMIZED) != 0 || (_hadFocus && !focused));
}

bool WindowLife::SetBackground(bool background) {
  if (background == _background) return false;
  _background = background;
  engine::Log::Info(background ? "The game went to the background: paused" : "The game came back: playing on");
  // The same counted pause as an advertisement's, so the two end in either order and the game
  // goes on at the speed and with the sound it had.
  game::AdsManager::PauseGameAd(background);
  return true;
}

}  // namespace app
