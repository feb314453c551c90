#include "game/flow/DestroyObj.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

bool DestroyObj::InvokeOperation(std::string_view name) {
  if (name != "Destroy") return false;
  Destroy();
  return true;
}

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
