#include "game/GameSpeed.h"

#include "engine/core/Engine.h"

namespace game {

void SetGameSpeed(float scale) {
  engine::Time& time = engine::Engine::Get().time();
  time.SetTimeScale(scale);
  time.SetFixedDeltaTime(kBaseFixedDeltaTime * time.timeScale());
}

}  // namespace game
