#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Result.h"

struct SDL_Window;

namespace engine {

/// How the window (or the headless stand-in) is made.
struct WindowSettings {
  std::string title = "Tumble";
  glm::ivec2 size{1280, 720};  ///< window size, or the offscreen buffer's size when headless
  /// No visible window: SDL's offscreen video driver over EGL. The driver is set explicitly, because
  /// without a display SDL would try X11 and Wayland first and fail.
  bool headless = false;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = false;
  /// Headless only: SDL's video and the context start on the first `Open` (the first drawn frame)
  /// instead of in `Create`, so a run that draws nothing never loads the GL driver.
  bool videoOnFirstDraw = false;
};

/// The SDL window and its OpenGL 3.3 core context. Exactly one may exist at a time; the context is
/// current on the creating thread for the window's whole life. GL objects made while it lives must
/// be freed before it goes (`GlContext::Alive` tells resources whether there is still a context).
class Window {
 public:
  /// Opens the window and its context (with `videoOnFirstDraw`, only checks the settings); an
  /// error with the reason when it cannot.
  static Result<std::unique_ptr<Window>> Create(const WindowSettings& settings);
  /// Starts SDL's video and the context if they are not yet. False with the reason in `error` when
  /// they cannot be; the first failure is kept and given again instead of retried.
  bool Open(std::string* error);
  /// Whether the context exists (always, except before a deferred window's first `Open`).
  bool open() const { return _context != nullptr; }
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// The drawable size in pixels (the offscreen buffer's size when headless). Follows resizes.
  glm::ivec2 size() const;
  bool headless() const { return _settings.headless; }
  bool fullscreen() const { return _fullscreen; }
  void SetTitle(const std::string& title);
  /// Desktop full screen on, or back to the window (F11).
  void SetFullscreen(bool on);
  /// Where the window is and how large, in window coordinates; in full screen, where it was before
  /// and will be again, which is what a game remembers for its next start.
  struct Placement {
    glm::ivec2 position{0};
    glm::ivec2 size{0};
  };
  Placement windowedPlacement() const;
  void ToggleFullscreen() { SetFullscreen(!_fullscreen); }
  /// Sync to the display's refresh; false when the driver refuses.
  bool SetVsync(bool on);
  /// The display's refresh rate in hertz, 0 when unknown.
  int refreshRate() const;
  /// Shows the back buffer. Nothing happens headless.
  void SwapBuffers();
  /// Headless only: the offscreen size changes (windows change size by being resized).
  void SetHeadlessSize(glm::ivec2 size);

  /// The SDL window, for the event pump; null only before a deferred window's first `Open`.
  SDL_Window* sdlWindow() const { return _window; }

 private:
  Window() = default;
  WindowSettings _settings;
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _fullscreen = false;
  Placement _beforeFullscreen;
  glm::ivec2 _headlessSize{0};
  std::string _openFailure;
};

/// Whether a GL context is current. GPU resources check it before deleting their GL objects, so a
/// mesh or texture that outlives the window frees only its CPU side.
namespace GlContext {
bool Alive();
/// Incremented each time a context is created: resources uploaded under an older context upload
/// again instead of using dead names.
unsigned Generation();
}  // namespace GlContext

}  // namespace engine
