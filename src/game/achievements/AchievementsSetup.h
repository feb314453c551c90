#pragma once

namespace engine {
class Assets;
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Registers the achievements layer's component types (the controller, its board with the board's
/// helpers and buttons, the unlock pop-up) and the loader of the achievement group records
/// (AchievementGroupSO) with `assets`; on the running engine also the state-file keys
/// "achievementPopup" and "achievementBoard".
void RegisterAchievementsComponents(engine::ComponentRegistry& registry, engine::Assets& assets);
/// The state-file keys of the achievement board and pop-up.
void AddAchievementStateKeys(engine::Engine& engine);

}  // namespace game
