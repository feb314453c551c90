/*
 * Registers the menu component types and, for the running engine, its state-file keys.
 */
#include "game/menu/MenuSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/menu/MainMenuLogic.h"
#include "game/menu/MainMenuObjectHelper.h"
#include "game/menu/SetCurrentSkinImage.h"

namespace game {

void RegisterMenuComponents(engine::ComponentRegistry& registry) {
  registry.Register<MainMenuLogic>();
  registry.Register<MainMenuObjectHelper>();
  registry.Register<SetCurrentSkinImage>();
  engine::Engine* running = engine::Engine::TryGet();
  // A registry that is not the running engine's own gets the types but leaves that engine's state
  // keys alone.
  if (!running || &running->components() != &registry) return;
  AddMenuStateKeys(*running);
}

}  // namespace game
