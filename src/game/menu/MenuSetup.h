#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

/// Registers the main menu's component types (the menu, its tiles and SetCurrentSkinImage); on the
/// running engine also the state-file key "menu".
void RegisterMenuComponents(engine::ComponentRegistry& registry);

}  // namespace game
