/*
 * Sends a scene change through the transition or straight to the scene manager.
 */
#include "game/flow/SceneSwitch.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/GameSpeed.h"
#include "game/flow/SceneTransition.h"

namespace game {

bool SwitchScene(const std::string& nameScene) {
  // Tested here because the transition's own fallback loads the scene yet returns false.
  if (SceneTransition::Instance()) return SceneTransition::SwitchScene(nameScene);
  LoadSceneDirectly(nameScene);
  return true;
}

void LoadSceneDirectly(const std::string& nameScene) {
  engine::Engine& e = engine::Engine::Get();
  RestoreFullSpeed();
  e.scenes().LoadScene(nameScene);
}

}  // namespace game
