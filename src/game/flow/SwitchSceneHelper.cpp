#include "game/flow/SwitchSceneHelper.h"

#include "game/flow/SceneSwitch.h"

namespace game {

bool SwitchSceneHelper::InvokeOperation(std::string_view name) {
  if (name != "SwitchScene") return false;
  SwitchScene(sceneName);
  return true;
}

}  // namespace game
