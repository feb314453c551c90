/*
 * Registers the scene flow and interface components, and publishes state keys for the engine that
 * is running. The keys read static functions, so they need no component to exist when they are
 * added. The warning helper used by these components lives here too.
 */
#include "game/flow/FlowSetup.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/flow/DebugViewing.h"
#include "game/flow/DestroyObj.h"
#include "game/flow/HelperLogic.h"
#include "game/flow/LBOpenClose.h"
#include "game/flow/SceneTransition.h"
#include "game/flow/SwitchSceneHelper.h"
#include "game/flow/SwitchSceneTest.h"

namespace game {

void UnsetSettingWarning::operator()(const engine::Component& owner, std::string_view setting) {
  // One flag covers the whole owner: after the first warning, a different empty setting of the
  // same component stays silent.
  if (_warned) return;
  _warned = true;
  engine::Log::Warning(owner.gameObject().name() + ": " + owner.TypeName() + "." + std::string(setting) +
                       " is not set; it does nothing");
}

void RegisterUiHelpers(engine::ComponentRegistry& registry) {
  registry.Register<HelperLogic>();
  registry.Register<LBOpenClose>();
  registry.Register<DestroyObj>();
  registry.Register<DebugViewing>();
  registry.Register<SwitchSceneTest>();
  engine::Engine* running = engine::Engine::TryGet();
  // State keys belong to an engine, so a registry other than the running engine's gets the types
  // alone.
  if (!running || &running->components() != &registry) return;
  running->AddStateKey("hint", [] { return nlohmann::json(HelperLogic::ShownHintText()); });
}

void AddFlowStateKeys(engine::Engine& engine) {
  engine.AddStateKey("sceneSwitching", [] { return nlohmann::json(SceneTransition::SceneIsSwitching()); });
}

void RegisterFlowComponents(engine::ComponentRegistry& registry) {
  registry.Register<SceneTransition>();
  registry.Register<SwitchSceneHelper>();
  // Makes its own check of the registry and adds "hint" itself.
  RegisterUiHelpers(registry);
  engine::Engine* running = engine::Engine::TryGet();
  if (!running || &running->components() != &registry) return;
  AddFlowStateKeys(*running);
}

}  // namespace game
