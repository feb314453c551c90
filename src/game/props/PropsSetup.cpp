/*
 * Adds the prop component types to the registry the caller passes in, one Register call per type;
 * a new prop needs its own line here before scenes can name it.
 */
#include "game/props/PropsSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "game/props/AnimatorDelay.h"
#include "game/props/BlockPhysics.h"
#include "game/props/LockRotate.h"
#include "game/props/Rotator.h"
#include "game/props/Rotor.h"
#include "game/props/SpawnGroundEditor.h"

namespace game {

void RegisterPropsComponents(engine::ComponentRegistry& registry) {
  registry.Register<Rotor>();
  registry.Register<Rotator>();
  registry.Register<LockRotate>();
  registry.Register<BlockPhysics>();
  registry.Register<AnimatorDelay>();
  registry.Register<SpawnGroundEditor>();
}

}  // namespace game
