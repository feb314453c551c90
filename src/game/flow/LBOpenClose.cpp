#include "game/flow/LBOpenClose.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

void LBOpenClose::Awake() { engine::Destroy(&gameObject()); }

bool LBOpenClose::InvokeOperation(std::string_view name) {
  if (name != "OpenClose") return false;
  OpenClose();
  return true;
}

void LBOpenClose::OpenClose() {
  if (!LB) {
    _unset(*this, "LB");
    return;
  }
  LB->SetActive(!LB->activeSelf());
}

}  // namespace game
