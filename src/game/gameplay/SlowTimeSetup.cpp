#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/gameplay/SlowTimeLogic.h"

namespace game {

void RegisterSlowTimeComponents(engine::ComponentRegistry& registry) {
  registry.Register<SlowTimeLogic>();
  // The switch's sounds play through a source next to it on the HUD, so wherever the switch can be
  // named the source can be too (registering a type again changes nothing).
  registry.Register<engine::AudioSource>();
}

}  // namespace game
