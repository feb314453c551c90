#include "game/flow/SceneSwitch.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace game {

void SwitchScene(const std::string& nameScene) {
  engine::Engine& e = engine::Engine::Get();
  e.time().SetTimeScale(1.0f);
  e.scenes().LoadScene(nameScene);
}

}  // namespace game
