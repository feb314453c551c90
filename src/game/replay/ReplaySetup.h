#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// The replay's components, and the state file's `replay` key: null while the level is live, else
/// the seconds watched since the replay's first frame (`time`), its `length` and its `speed`.
void RegisterReplay(engine::ComponentRegistry& registry, engine::Engine& engine);

}  // namespace game
