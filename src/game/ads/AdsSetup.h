#pragma once

namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Registers the advertising layer's component types; on the running engine also the state-file
/// keys "adShowing" (none, or which SDK, kind and unit is on screen and the seconds it has left)
/// and "adPause" (the pauses held and whether the sound is paused).
void RegisterAdsComponents(engine::ComponentRegistry& registry);
void AddAdsStateKeys(engine::Engine& engine);

}  // namespace game
