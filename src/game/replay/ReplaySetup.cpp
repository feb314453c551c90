#include "game/replay/ReplaySetup.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/replay/ReplayLogic.h"
#include "game/replay/ReplaySystem.h"

namespace game {
namespace {
// Milliseconds are all a reader of the state file needs, and they print the same on every run.
double Millis(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }
}  // namespace

void RegisterReplay(engine::ComponentRegistry& registry, engine::Engine& engine) {
  registry.Register<ReplayLogic>();
  engine.AddStateKey("replay", [] {
    const ReplayLogic* replay = ReplayLogic::Instance();
    const ReplaySystem* system = engine::FindSubsystem<ReplaySystem>();
    if (!replay || !replay->watching() || !system) return nlohmann::json();
    return nlohmann::json{
        {"time", Millis(replay->playTime())}, {"length", Millis(system->length())}, {"speed", replay->speed()}};
  });
}

}  // namespace game
