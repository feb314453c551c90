/*
 * Toggles a panel on request, from a component that destroys its own object on waking.
 */
#include "game/flow/LBOpenClose.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"

namespace game {

void LBOpenClose::Awake() { engine::Destroy(&gameObject()); }

void LBOpenClose::ReflectOperations(engine::Operations& ops) { ops("OpenClose", &LBOpenClose::OpenClose); }

void LBOpenClose::OpenClose() {
  if (!LB) {
    _unset(*this, "LB");
    return;
  }
  // Flips the panel's own flag, whatever its parents' state.
  LB->SetActive(!LB->activeSelf());
}

}  // namespace game
