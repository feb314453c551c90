#include "game/GameSpeed.h"

#include <cmath>
#include <optional>

#include "engine/core/Engine.h"

namespace game {
namespace {

struct Speed {
  float timeScale;
  float fixedDeltaTime;
};
std::optional<Speed> g_held;
int g_holds = 0;

}  // namespace

void SetGameSpeed(float scale) {
  if (g_held) {
    if (!std::isfinite(scale) || scale < 0.0f) return;  // refused, as the clock refuses it
    g_held->timeScale = scale;
    if (scale > 0.0f) g_held->fixedDeltaTime = kBaseFixedDeltaTime * scale;
    return;
  }
  engine::Time& time = engine::Engine::Get().time();
  time.SetTimeScale(scale);
  time.SetFixedDeltaTime(kBaseFixedDeltaTime * time.timeScale());
}

void HoldGameSpeed() {
  engine::Time& time = engine::Engine::Get().time();
  if (g_holds++ == 0) g_held = Speed{time.timeScale(), time.fixedDeltaTime()};
  time.SetTimeScale(0.0f);
}

void ReleaseGameSpeed() {
  if (!g_held || g_holds == 0) return;
  if (--g_holds > 0) return;
  const Speed speed = *g_held;
  g_held.reset();
  engine::Time& time = engine::Engine::Get().time();
  time.SetTimeScale(speed.timeScale);
  time.SetFixedDeltaTime(speed.fixedDeltaTime);
}

bool GameSpeedHeld() { return g_held.has_value(); }

}  // namespace game
