#include "engine/render/Window.h"

#include <atomic>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::atomic<bool> gContextAlive{false};
std::atomic<unsigned> gContextGeneration{0};

/// SDL video and its GL library start once per process and stay: Mesa keeps allocations for the
/// life of the process, and unloading it (as SDL does when video stops) would leave the leak
/// checker with frames it cannot name, let alone suppress. A later window of the other kind
/// (windowed after headless) restarts video with the other driver.
Result<void> StartVideo(bool headless) {
  static int started = -1;  // -1 none, 0 windowed, 1 headless
  const int wanted = headless ? 1 : 0;
  if (started == wanted) return {};
  if (started != -1) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  started = -1;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return Error{std::string("cannot start SDL video: ") + SDL_GetError()};
  }
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    Error failed{std::string("cannot load OpenGL: ") + SDL_GetError()};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return failed;
  }
  started = wanted;
  return {};
}

}  // namespace

namespace GlContext {
bool Alive() { return gContextAlive.load(); }
unsigned Generation() { return gContextGeneration.load(); }
}  // namespace GlContext

Result<std::unique_ptr<Window>> Window::Create(const WindowSettings& settings) {
  if (gContextAlive.load()) return Error{"a window already exists"};
  if (settings.size.x <= 0 || settings.size.y <= 0) return Error{"window size must be positive"};

  std::unique_ptr<Window> window(new Window());
  window->_settings = settings;
  window->_headlessSize = settings.size;
  if (settings.headless && settings.videoOnFirstDraw) {
    // Events alone load no driver; they keep SDL turning an interrupt into a quit event, as
    // a run with video does.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      return Error{std::string("cannot start SDL events: ") + SDL_GetError()};
    }
    return window;
  }
  if (std::string why; !window->Open(&why)) return Error{why};
  return window;
}

bool Window::Open(std::string* error) {
  if (_context != nullptr) return true;
  auto fail = [&](std::string why) {
    _openFailure = why;
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  // Starting video again after it failed would fail the same way, once per drawn frame.
  if (!_openFailure.empty()) return fail(_openFailure);
  const WindowSettings& settings = _settings;
  if (settings.headless) {
    // Override beats the environment: a headless run never tries a display, whatever is set.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, nullptr, SDL_HINT_OVERRIDE);
  }
  // Touch screens send both finger and synthetic mouse events; the pump takes fingers as touches
  // and drops the synthetic mouse, so keep SDL from inventing touches out of the mouse as well.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  if (Result<void> started = StartVideo(settings.headless); !started) return fail(started.error());

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.headless) {
    flags |= SDL_WINDOW_HIDDEN;
  } else {
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  // A headless picture is drawn, read and saved in the renderer's own target at the headless size;
  // nothing reads the offscreen window's buffers, so they are one pixel instead of a colour and a
  // depth buffer of the whole picture held by the driver for nothing.
  const glm::ivec2 sdlSize = settings.headless ? glm::ivec2(1) : settings.size;
  _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, sdlSize.x,
                             sdlSize.y, flags);
  if (_window == nullptr) return fail(std::string("cannot open a window: ") + SDL_GetError());
  _context = SDL_GL_CreateContext(_window);
  if (_context == nullptr) {
    std::string why = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(_window);
    _window = nullptr;
    return fail(why);
  }
  SDL_GL_MakeCurrent(_window, _context);
  if (epoxy_gl_version() < 33) {
    std::string why = "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")";
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    _window = nullptr;
    _context = nullptr;
    return fail(why);
  }
  _fullscreen = settings.fullscreen && !settings.headless;
  gContextAlive = true;
  ++gContextGeneration;
  SetVsync(settings.vsync);

  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::Info(std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?") +
            (settings.headless ? " (offscreen)" : ""));
  return true;
}

Window::~Window() {
  if (_context != nullptr) {
    gContextAlive = false;
    SDL_GL_MakeCurrent(_window, nullptr);
    SDL_GL_DeleteContext(_context);
  }
  if (_window != nullptr) SDL_DestroyWindow(_window);
}

glm::ivec2 Window::size() const {
  if (_settings.headless) return _headlessSize;
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return {w, h};
}

void Window::SetTitle(const std::string& title) {
  _settings.title = title;
  if (_window != nullptr) SDL_SetWindowTitle(_window, title.c_str());
}

void Window::SetFullscreen(bool on) {
  if (_settings.headless || on == _fullscreen) return;
  const Placement windowed = windowedPlacement();
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Cannot switch full screen: ") + SDL_GetError());
    return;
  }
  if (on) {
    _beforeFullscreen = windowed;
  } else if (_beforeFullscreen.size.x > 0 && _beforeFullscreen.size.y > 0) {
    // Not every video driver gives the window back its old size by itself.
    SDL_SetWindowSize(_window, _beforeFullscreen.size.x, _beforeFullscreen.size.y);
    SDL_SetWindowPosition(_window, _beforeFullscreen.position.x, _beforeFullscreen.position.y);
  }
  _fullscreen = on;
}

Window::Placement Window::windowedPlacement() const {
  if (_fullscreen || _window == nullptr) return _beforeFullscreen;
  Placement now;
  SDL_GetWindowPosition(_window, &now.position.x, &now.position.y);
  SDL_GetWindowSize(_window, &now.size.x, &now.size.y);
  return now;
}

bool Window::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

int Window::refreshRate() const {
  if (_window == nullptr) return 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(_window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::SwapBuffers() {
  if (_settings.headless) return;
  SDL_GL_SwapWindow(_window);
}

void Window::SetHeadlessSize(glm::ivec2 size) {
  if (!_settings.headless || size.x <= 0 || size.y <= 0) return;
  _headlessSize = size;
}

}  // namespace engine
