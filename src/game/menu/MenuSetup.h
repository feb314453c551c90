#pragma once

namespace engine {
class Assets;
class ComponentRegistry;
}  // namespace engine

namespace game {

/// Registers the menu layer's component types (AchievementsLogic) and the loader of the
/// achievement group records (AchievementGroupSO) with `assets`.
void RegisterMenuComponents(engine::ComponentRegistry& registry, engine::Assets& assets);

}  // namespace game
