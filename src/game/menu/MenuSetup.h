#pragma once

namespace engine {
class Assets;
class ComponentRegistry;
}  // namespace engine

namespace game {

/// Registers the menu layer's component types (AchievementsLogic, the main menu, its tiles and
/// SetCurrentSkinImage) and the loader of the achievement group records (AchievementGroupSO) with
/// `assets`; for the running engine also the state-file key "menu".
void RegisterMenuComponents(engine::ComponentRegistry& registry, engine::Assets& assets);

}  // namespace game
