/*
 * Registers the component types of hazards and moving scenery with the engine's registry, so that
 * scenes and templates can name them. It complements RegisterGameplayComponents, which does the
 * same for the figure, the balls and the camera. A new component of this kind needs its own line
 * here, before anything that names it is loaded.
 */
#include "engine/core/ComponentRegistry.h"
#include "game/gameplay/AnimatorDelay.h"
#include "game/gameplay/BallsRainLogic.h"
#include "game/gameplay/BlackHoleLogic.h"
#include "game/gameplay/BlockPhysics.h"
#include "game/gameplay/CannonLogic.h"
#include "game/gameplay/ExplosionLogic.h"
#include "game/gameplay/FragmentationLogic.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/gameplay/LockRotate.h"
#include "game/gameplay/Rotator.h"
#include "game/gameplay/Rotor.h"
#include "game/gameplay/SpawnGroundEditor.h"
#include "game/gameplay/TurbineLogic.h"

namespace game {

void RegisterHazardComponents(engine::ComponentRegistry& registry) {
  registry.Register<BlackHoleLogic>();
  registry.Register<ExplosionLogic>();
  registry.Register<TurbineLogic>();
  registry.Register<CannonLogic>();
  registry.Register<FragmentationLogic>();
  registry.Register<Rotor>();
  registry.Register<Rotator>();
  registry.Register<LockRotate>();
  registry.Register<BlockPhysics>();
  registry.Register<AnimatorDelay>();
  registry.Register<SpawnGroundEditor>();
  registry.Register<BallsRainLogic>();
}

}  // namespace game
