/*
 * Keeps lists of the enabled components, gathers them into one reused view each frame, and draws
 * that view once per camera. Render, CaptureNow and DrawPixels share DrawFrame and differ in what
 * they do with the finished picture. The lists hold plain pointers and own nothing, so a component
 * must leave its list before it is destroyed. Requested screenshots wait in a queue that Render
 * empties whether or not drawing succeeds.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {

// Appending keeps the order of enabling, which decides the light and the settings in use:
// DrawFrame takes the front of each list. Enlisting twice has no effect, so nothing is drawn
// double.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

}  // namespace

Result<std::unique_ptr<RenderSystem>> RenderSystem::Create(const WindowSettings& settings) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<RenderSystem> system(new RenderSystem());
  Result<std::unique_ptr<Window>> window = Window::Create(settings);
  if (!window) return Error{window.error()};
  system->_window = std::move(window.value());
  // The renderer sets itself up on the first drawn frame (see DrawFrame): a headless run that
  // takes no picture compiles no shader and makes no buffer, and with `videoOnFirstDraw` does not
  // even start SDL's video or the context.
  if (settings.vsync) system->_pacer.SetVsyncRate(system->_window->refreshRate());
  // Without a GPU (Mesa's software rasterisers) the first start picks a level that stays fluid; a
  // stored choice, bound afterwards, still wins. Headless runs take that level without asking the
  // driver, so the same script plays the same on any machine, drawn or not.
  if (settings.headless) {
    // Index 1 is "Medium". No storage is bound yet, so this automatic choice is not saved as if
    // someone had made it.
    system->_quality.SetLevel(1);
    if (Engine* engine = Engine::TryGet()) engine->SetRenderEnabled(false);
  } else {
    // glGetString can answer null, from which a std::string must not be built.
    const char* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = gl != nullptr ? gl : "";
    if (rendererName.find("llvmpipe") != std::string::npos || rendererName.find("softpipe") != std::string::npos) {
      system->_quality.SetLevel(1);
    }
  }
  return system;
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::PollInput(Input& input) {
  const SdlEventPump::Result r = _pump.Pump(input, _window.get());
  // Set but not reset here, so a close request outlasts later polls that bring none.
  if (r.quit) _quit = true;
}

std::vector<Camera*> RenderSystem::cameras() const {
  std::vector<Camera*> sorted = _cameras;
  // Sorts a copy, because ties rely on `_cameras` staying in enabling order. Cameras A, B, C with
  // depths 1, 0, 1 come out as B, A, C.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return sorted;
}

bool RenderSystem::DrawFrame() {
  _renderer.SetQuality(_quality.current());
  const glm::ivec2 size = _window->size();
  // Both states are read before Open and BeginFrame can change them, so the messages below mark
  // only the change.
  const bool wasOpen = _window->open();
  const bool wasReady = _renderer.ready();
  std::string error;
  // The order matters: the renderer needs the GL context that the window brings, so BeginFrame is
  // not tried when Open fails.
  if (!_window->Open(&error) || !_renderer.BeginFrame(size, &error)) {
    if (!_reportedDrawFailure) {
      _reportedDrawFailure = true;
      Log::Error("Nothing can be drawn: " + error);
    }
    return false;
  }
  if (!wasOpen) Log::Info("Video started for the first drawn frame");
  if (!wasReady) Log::Info("Renderer set up for the first drawn frame");

  _view.environment = _settings.empty() ? RenderEnvironment{} : _settings.front()->Environment();
  // `_view` outlives the frame, so without the reset a light that has since been disabled would go
  // on shining.
  _view.light.reset();
  if (!_lights.empty()) {
    _view.light = _lights.front()->Data();
    if (_lights.size() > 1 && !_warnedLights) {
      _warnedLights = true;
      Log::Warning("Only one directional light is drawn; " + _lights.front()->gameObject().name() + " is used");
    }
  }
  // The items point at meshes and materials owned elsewhere, so they are gathered afresh and not
  // relied on across frames.
  _view.items.clear();
  for (MeshRenderer* r : _meshRenderers) {
    Mesh* mesh = r->currentMesh();
    if (mesh == nullptr) continue;
    _view.items.push_back({mesh, &r->currentMaterial(), r->modelMatrix()});
  }
  _view.particles.clear();
  _view.glowParticles.clear();
  for (ParticleSystem* p : _particleSystems) {
    // The blend choice comes from the emitter's own settings, not the component's, so it matches
    // the effect as last played.
    p->emitter().AppendVertices(p->emitter().settings().additive ? _view.glowParticles : _view.particles);
  }

  for (Camera* camera : cameras()) {
    // Only the camera, viewport and clearing differ between views; the lists gathered above serve
    // them all.
    _view.camera = camera->View();
    _view.viewport = camera->viewport;
    _view.clearWithSky = camera->clearWithSky;
    _renderer.DrawView(_view);
  }
  if (!_overlays.empty()) {
    _renderer.BindOutput();
    // Hooks may add or remove hooks; walk a copy.
    const auto overlays = _overlays;
    // Because of the copy, a hook removed by an earlier one still runs this time, and a hook added
    // now first runs with the next drawn frame.
    for (const auto& [id, hook] : overlays) hook(_renderer, size);
  }
  return true;
}

void RenderSystem::LoseScreenshot(const std::filesystem::path& path) {
  // The reason was logged once as an error when drawing failed; each lost picture still counts.
  Log::Warning("Screenshot " + path.string() + " not written: nothing can be drawn");
  ++_screenshotFailures;
}

void RenderSystem::WriteScreenshots() {
  // One failed write does not stop the others, and it is not tried again, since the queue is
  // cleared either way.
  for (const std::filesystem::path& path : _screenshots) WriteScreenshot(path);
  _screenshots.clear();
}

bool RenderSystem::WriteScreenshot(const std::filesystem::path& path) {
  if (Result<void> saved = _renderer.SaveScreenshot(path); !saved) {
    Log::Error("Screenshot failed: " + saved.error());
    ++_screenshotFailures;
    return false;
  }
  Log::Info("Screenshot written to " + path.string());
  return true;
}

void RenderSystem::Render() {
  if (!DrawFrame()) {
    // Emptying the queue here also lets EndFrame switch a headless run's render phase off again,
    // rather than retry every frame.
    for (const std::filesystem::path& path : _screenshots) LoseScreenshot(path);
    _screenshots.clear();
    return;
  }
  WriteScreenshots();
  if (!_window->headless()) _renderer.Present(*_window);
}

void RenderSystem::EndFrame() {
  if (_window->headless()) {
    // Render has emptied the queue by now, so this stays on only for a request made since then.
    if (Engine* engine = Engine::TryGet()) engine->SetRenderEnabled(!_screenshots.empty());
    return;
  }
  // Read again every frame, so a new target applies from this wait on.
  if (Engine* engine = Engine::TryGet()) _pacer.SetTargetFrameRate(engine->time().targetFrameRate());
  _pacer.Wait();
}

void RenderSystem::RequestScreenshot(std::filesystem::path path) {
  _screenshots.push_back(std::move(path));
  if (Engine* engine = Engine::TryGet()) engine->SetRenderEnabled(true);
}

bool RenderSystem::CaptureNow(const std::filesystem::path& path) {
  // Goes past the queue: screenshots already requested stay there for the next Render.
  if (!DrawFrame()) {
    LoseScreenshot(path);
    return false;
  }
  return WriteScreenshot(path);
}

std::vector<std::uint8_t> RenderSystem::DrawPixels() {
  if (!DrawFrame()) return {};
  return _renderer.ReadOutput();
}

int RenderSystem::AddOverlay(OverlayHook hook) {
  // Ids count up from 1 and are not handed out again on removal, so a stale id cannot remove
  // someone else's hook.
  const int id = _nextOverlay++;
  _overlays.emplace_back(id, std::move(hook));
  return id;
}

void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(_overlays, [id](const auto& entry) { return entry.first == id; });
}

void RenderSystem::Add(Camera* c) { AddOnce(_cameras, c); }
void RenderSystem::Remove(Camera* c) { RemoveFrom(_cameras, c); }
void RenderSystem::Add(Light* l) { AddOnce(_lights, l); }
void RenderSystem::Remove(Light* l) { RemoveFrom(_lights, l); }
void RenderSystem::Add(MeshRenderer* r) { AddOnce(_meshRenderers, r); }
void RenderSystem::Remove(MeshRenderer* r) { RemoveFrom(_meshRenderers, r); }
void RenderSystem::Add(ParticleSystem* p) { AddOnce(_particleSystems, p); }
void RenderSystem::Remove(ParticleSystem* p) { RemoveFrom(_particleSystems, p); }
void RenderSystem::Add(RenderSettings* s) { AddOnce(_settings, s); }
void RenderSystem::Remove(RenderSettings* s) { RemoveFrom(_settings, s); }

}  // namespace engine
