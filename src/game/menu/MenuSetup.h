#pragma once

namespace engine {
class Assets;
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Registers the menu layer's component types (the achievements controller, its board with the
/// board's helpers and buttons, and the unlock pop-up) and the loader of the achievement group
/// records (AchievementGroupSO) with `assets`; on the running engine also the state-file keys
/// "achievementPopup" and "achievementBoard".
void RegisterMenuComponents(engine::ComponentRegistry& registry, engine::Assets& assets);
void AddMenuStateKeys(engine::Engine& engine);

}  // namespace game
