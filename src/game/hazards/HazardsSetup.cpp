/*
 * Registers the six behaviours of this folder with the component registry in one call; a further
 * hazard class needs its own Register line here to be known to that registry.
 */
#include "game/hazards/HazardsSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "game/hazards/BallsRainLogic.h"
#include "game/hazards/BlackHoleLogic.h"
#include "game/hazards/CannonLogic.h"
#include "game/hazards/ExplosionLogic.h"
#include "game/hazards/FragmentationLogic.h"
#include "game/hazards/TurbineLogic.h"

namespace game {

void RegisterHazardsComponents(engine::ComponentRegistry& registry) {
  registry.Register<BlackHoleLogic>();
  registry.Register<ExplosionLogic>();
  registry.Register<TurbineLogic>();
  registry.Register<CannonLogic>();
  registry.Register<FragmentationLogic>();
  registry.Register<BallsRainLogic>();
}

}  // namespace game
