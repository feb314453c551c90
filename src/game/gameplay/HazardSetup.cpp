#include "engine/core/ComponentRegistry.h"
#include "game/gameplay/GameplaySetup.h"

namespace game {

void RegisterHazardComponents(engine::ComponentRegistry&) {}

}  // namespace game
