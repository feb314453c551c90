#include "game/GameSpeed.h"

#include <cmath>
#include <optional>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"

namespace game {
namespace {

struct Speed {
  float timeScale;
  float fixedDeltaTime;
};
// The hold belongs to the engine whose clock it stopped. Holds are counted, so a replay watched
// under an advertisement (or the other way round) gives the speed back only when both end.
struct Hold {
  std::optional<Speed> speed;
  int count = 0;
};
engine::ClassWide<Hold> g_hold;

}  // namespace

void SetGameSpeed(float scale) {
  if (g_hold.speed) {
    if (!std::isfinite(scale) || scale < 0.0f) return;  // refused, as the clock refuses it
    g_hold.speed->timeScale = scale;
    if (scale > 0.0f) g_hold.speed->fixedDeltaTime = kBaseFixedDeltaTime * scale;
    return;
  }
  engine::Time& time = engine::Engine::Get().time();
  time.SetTimeScale(scale);
  time.SetFixedDeltaTime(kBaseFixedDeltaTime * time.timeScale());
}

void HoldGameSpeed() {
  engine::Time& time = engine::Engine::Get().time();
  if (g_hold.count++ == 0) g_hold.speed = Speed{time.timeScale(), time.fixedDeltaTime()};
  time.SetTimeScale(0.0f);
}

void ReleaseGameSpeed() {
  if (!g_hold.speed || g_hold.count == 0) return;
  if (--g_hold.count > 0) return;
  const Speed speed = *g_hold.speed;
  g_hold.speed.reset();
  engine::Time& time = engine::Engine::Get().time();
  time.SetTimeScale(speed.timeScale);
  time.SetFixedDeltaTime(speed.fixedDeltaTime);
}

bool GameSpeedHeld() { return g_hold.speed.has_value(); }

}  // namespace game
