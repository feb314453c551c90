#include "engine/core/ComponentRegistry.h"
#include "game/gameplay/GameplaySetup.h"

namespace game {

void RegisterSlowTimeComponents(engine::ComponentRegistry&) {}

}  // namespace game
