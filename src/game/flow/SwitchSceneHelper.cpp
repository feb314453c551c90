/*
 * Hands a bound click on to the free scene switch.
 */
#include "game/flow/SwitchSceneHelper.h"

#include "engine/core/Operations.h"
#include "game/flow/SceneSwitch.h"

namespace game {

// Unqualified, the name would find this member, not the free function.
void SwitchSceneHelper::SwitchScene() { game::SwitchScene(sceneName); }

void SwitchSceneHelper::ReflectOperations(engine::Operations& ops) {
  ops("SwitchScene", &SwitchSceneHelper::SwitchScene);
}

}  // namespace game
