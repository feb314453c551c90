#include "game/flow/SceneSwitch.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/GameSpeed.h"
#include "game/flow/SceneTransition.h"

namespace game {

void SwitchScene(const std::string& nameScene) {
  if (SceneTransition::Instance()) {
    SceneTransition::SwitchScene(nameScene);
    return;
  }
  LoadSceneDirectly(nameScene);
}

void LoadSceneDirectly(const std::string& nameScene) {
  engine::Engine& e = engine::Engine::Get();
  RestoreFullSpeed();
  e.scenes().LoadScene(nameScene);
}

}  // namespace game
