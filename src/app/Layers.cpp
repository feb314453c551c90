#include "app/Layers.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/ads/StandInAdsSdk.h"
#include "game/data/DataManager.h"
#include "game/replay/ReplaySystem.h"

namespace app {
namespace {
// The drawing quality is the engine's own setting, kept beside the game's preferences.
constexpr const char* kQualityKey = "QualityLevel";
}  // namespace

engine::Result<LayerServices> SetUpLayers(engine::Engine& engine, const Options& options) {
  if (!options.systemLanguage.empty()) engine::SystemLanguage::SetOverride(options.systemLanguage);

  if (options.inputGiven) game::DataManager::SetMouseInput(options.mouseInput);
  if (options.adsFail) game::StandInAdsSdk::SetFailing(true);
  game::RegisterGame(engine);

  // The frame runs the subsystems in this order within each phase; drawing comes before the
  // interface, which draws over it.
  engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());
  // After physics, so it records the poses a step wrote; before drawing, so a replay's poses are
  // on the transforms when the picture is drawn.
  engine.AddSubsystem(std::make_unique<game::ReplaySystem>());
  engine::AudioSettings sound;
  sound.headless = options.headless;
  sound.recordPath = options.recordAudio;
  engine.AddSubsystem(engine::AudioSystem::Create(sound));

  engine::WindowSettings window;
  window.size = {options.width, options.height};
  window.headless = options.headless;
  window.videoOnFirstDraw = options.headless;
  auto render = engine::RenderSystem::Create(window);
  if (!render) return engine::Error{"No picture: " + render.error()};
  engine::RenderSystem& renderSystem = engine.AddSubsystem(std::move(render.value()));
  renderSystem.quality().BindStorage(
      []() -> std::optional<int> {
        auto& store = engine::PreferenceStore::Shared();
        if (!store.HasKey(kQualityKey)) return std::nullopt;
        return store.GetInt(kQualityKey);
      },
      [](int level) { engine::PreferenceStore::Shared().SetInt(kQualityKey, level); });
  // The level the next frame draws at, and what it costs: the shadow map and the multisamples.
  engine.AddStateKey("quality", [&renderSystem] {
    const engine::QualityLevel& level = renderSystem.quality().current();
    return nlohmann::json{
        {"name", level.name}, {"shadowResolution", level.shadowResolution}, {"antiAliasing", level.antiAliasing}};
  });
  engine::UiSystem& ui = engine::AddUiSubsystems(engine);
  // What the last drawn frame asked of the driver: the cameras' calls and the interface's (a
  // headless run draws only the frames it takes a picture of).
  engine.AddStateKey("drawCalls", [&renderSystem, &ui] {
    const int scene = renderSystem.renderer().stats().drawCalls;
    const int overlay = ui.lastDrawCalls();
    return nlohmann::json{{"scene", scene}, {"interface", overlay}, {"total", scene + overlay}};
  });

  LayerServices services;
  services.window = &renderSystem.window();
  services.windowSize = [&renderSystem] { return glm::vec2(renderSystem.screenSize()); };
  services.requestScreenshot = [&renderSystem](const std::string& file) { renderSystem.RequestScreenshot(file); };
  services.screenshotFailures = [&renderSystem] { return renderSystem.screenshotFailures(); };
  services.quitRequested = [&renderSystem] { return renderSystem.quitRequested(); };
  services.findElement = [&ui](const std::string& path, glm::vec2 within) {
    return ui.ElementScreenPoint(path, within);
  };
  return services;
}

}  // namespace app
