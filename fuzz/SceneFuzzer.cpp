// Scenes and templates built from arbitrary JSON with every component type of the game
// registered and the shipped templates at hand, but no window or other subsystem: only the
// building (templates, settings, references) is under test, nothing wakes up.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneManager.h"
#include "game/GameSetup.h"

namespace {

engine::Engine& FuzzEngine() {
  static engine::Engine* engine = [] {
    auto* made = new engine::Engine();  // lives for the whole run, as the program's does
    game::RegisterGame(*made);
    made->scenes().ResetActive("Fuzz");
    return made;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  FuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = fuzz::ParseJson(data, size);
  if (!json) return 0;
  engine::Engine& engine = FuzzEngine();
  { auto scene = engine.scenes().Build("Fuzz", *json, "scenes/Fuzz.json"); }
  {
    engine::Scene scene("FuzzTemplate", false);
    engine::SceneBuilder builder(engine.assets(), engine.components(), "templates/fuzz.json");
    builder.BuildTemplate(*json, scene);
  }
  return 0;
}
