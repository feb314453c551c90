#pragma once

namespace engine {
class Assets;
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace game {

/// Registers the menu layer's component types (the achievements controller, its board with the
/// board's helpers and buttons, the unlock pop-up, the main menu, its tiles and
/// SetCurrentSkinImage) and the loader of the achievement group records (AchievementGroupSO) with
/// `assets`; on the running engine also the state-file keys "achievementPopup",
/// "achievementBoard" and "menu".
void RegisterMenuComponents(engine::ComponentRegistry& registry, engine::Assets& assets);
/// The state-file keys of the achievement board and pop-up.
void AddAchievementStateKeys(engine::Engine& engine);

}  // namespace game
