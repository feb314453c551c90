#include "game/flow/DestroyObj.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"

namespace game {

void DestroyObj::ReflectOperations(engine::Operations& ops) { ops("Destroy", &DestroyObj::Destroy); }

void DestroyObj::Destroy() {
  // A second click after the object went finds the reference empty: that is done, not unset.
  if (!destroyObj) {
    if (!_destroyed) _unset(*this, "destroyObj");
    return;
  }
  _destroyed = true;
  engine::Destroy(destroyObj.get());
}

}  // namespace game
