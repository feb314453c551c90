#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Result.h"
#include "engine/render/FramePacer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlEventPump.h"
#include "engine/render/Window.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;

/// The drawing subsystem: owns the window (or the headless offscreen buffer), the renderer, the
/// quality levels and the frame pacer; knows every enabled camera, light, mesh renderer, particle
/// system and scene setting (they register themselves in OnEnable and leave in OnDisable).
///
/// In the frame (see Engine::RunFrame): PollInput pumps SDL's events into the input queue (the
/// window's keys such as F11 are handled there too); Render draws every camera by depth, then the
/// overlay hooks (the interface canvas) into the same picture, then writes the screenshots asked
/// for, then shows the picture in the window; EndFrame sleeps out the rest of the frame in a
/// window. A headless run draws only frames with a screenshot due: this system switches the
/// engine's render phase on when one is requested and off once it is written.
class RenderSystem : public Subsystem {
 public:
  /// Draws on the output after the cameras, with `Renderer::BindOutput` already done.
  using OverlayHook = std::function<void(Renderer& renderer, glm::ivec2 screenSize)>;

  /// Opens the window or the offscreen buffer; an error with the reason when there is no GL
  /// 3.3 (or no display for a window). The renderer is set up on the first drawn frame; when the
  /// driver refuses it then, one error is logged, nothing is drawn and every screenshot asked for
  /// counts as a failure.
  static Result<std::unique_ptr<RenderSystem>> Create(const WindowSettings& settings);
  ~RenderSystem() override;

  void PollInput(Input& input) override;
  void Render() override;
  void EndFrame() override;

  /// Writes a PNG of the next drawn frame, after the interface is drawn on it. Several requests
  /// in one frame are all written. Failures are logged as errors, with the path and why, and
  /// counted.
  void RequestScreenshot(std::filesystem::path path);
  bool screenshotDue() const { return !_screenshots.empty(); }
  /// Screenshots that could not be written, by RequestScreenshot or CaptureNow, since creation.
  int screenshotFailures() const { return _screenshotFailures; }
  /// Draws the current state now and writes it (the end of a headless run that had no frame drawn).
  /// False when it could not be drawn or written.
  bool CaptureNow(const std::filesystem::path& path);
  /// Draws the current state now, interface included, and returns it as RGBA rows from the top, at
  /// screenSize(): a frame of a video being written. Empty when nothing can be drawn.
  std::vector<std::uint8_t> DrawPixels();

  int AddOverlay(OverlayHook hook);
  void RemoveOverlay(int id);

  /// The window was closed.
  bool quitRequested() const { return _quit; }
  bool headless() const { return _window->headless(); }
  glm::ivec2 screenSize() const { return _window->size(); }
  Window& window() { return *_window; }
  Renderer& renderer() { return _renderer; }
  QualitySettings& quality() { return _quality; }
  FramePacer& pacer() { return _pacer; }
  /// Cameras enabled now, by depth (equal depths in the order they were enabled).
  std::vector<Camera*> cameras() const;

  // --- registration, from the components' OnEnable / OnDisable (no-ops without a render system)
  template <class T>
  static void Enlist(T* component) {
    if (RenderSystem* system = FindSubsystem<RenderSystem>()) system->Add(component);
  }
  template <class T>
  static void Delist(T* component) {
    if (RenderSystem* system = FindSubsystem<RenderSystem>()) system->Remove(component);
  }
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(RenderSettings* s);
  void Remove(RenderSettings* s);
  std::size_t meshRendererCount() const { return _meshRenderers.size(); }
  std::size_t particleSystemCount() const { return _particleSystems.size(); }

 private:
  RenderSystem() = default;
  /// False, with the reason logged once, when the renderer cannot be set up or sized.
  bool DrawFrame();
  void LoseScreenshot(const std::filesystem::path& path);
  void WriteScreenshots();
  bool WriteScreenshot(const std::filesystem::path& path);

  std::unique_ptr<Window> _window;
  Renderer _renderer;
  QualitySettings _quality;
  FramePacer _pacer;
  SdlEventPump _pump;
  std::vector<Camera*> _cameras;
  std::vector<Light*> _lights;
  std::vector<MeshRenderer*> _meshRenderers;
  std::vector<ParticleSystem*> _particleSystems;
  std::vector<RenderSettings*> _settings;
  std::vector<std::pair<int, OverlayHook>> _overlays;
  int _nextOverlay = 1;
  std::vector<std::filesystem::path> _screenshots;
  int _screenshotFailures = 0;
  ViewRequest _view;  // reused each frame so its lists keep their capacity
  bool _quit = false;
  bool _warnedLights = false;
  bool _reportedDrawFailure = false;
};

}  // namespace engine
