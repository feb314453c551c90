#include "game/gameplay/SlowTimeLogic.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/GameSpeed.h"
#include "game/data/DataManager.h"
#include "game/replay/ReplaySystem.h"

namespace game {
namespace {

constexpr glm::vec4 kSlowedColor{0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kNormalColor{1.0f, 1.0f, 1.0f, 1.0f};

/// `current` moved toward `target` by at most `maxDelta`, landing on `target` exactly when it is
/// within reach.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

void LoadFallback(engine::Asset<engine::AudioClip>& clip, const char* name) {
  if (clip) return;
  engine::Assets& assets = engine::Engine::Get().assets();
  if (!assets.HasLoader<engine::AudioClip>()) return;
  if (auto loaded = assets.Load<engine::AudioClip>(name)) clip = loaded.value();
}

}  // namespace

void SlowTimeLogic::Reflect(engine::Fields& f) {
  f("imageGlassHour", imageGlassHour)("key", key)("audioSourceSlowTime", audioSourceSlowTime);
  f("slowingTime", slowingTime)("unSlowingTime", unSlowingTime)("timeSlowedScale", timeSlowedScale);
}

void SlowTimeLogic::ReflectOperations(engine::Operations& ops) { ops("TimeSlow", &SlowTimeLogic::TimeSlow); }

void SlowTimeLogic::Awake() {
  // The HUD names no clips so that it loads without the audio layer; the game's sounds stand in.
  LoadFallback(slowingTime, "sounds/slowmo_on");
  LoadFallback(unSlowingTime, "sounds/slowmo_off");
  const DataManager* data = DataManager::Instance();
  if (data && data->IsMobile() && key) engine::Destroy(key.get());
}

void SlowTimeLogic::Start() {
  engine::Time& time = engine::Engine::Get().time();
  time.SetFixedDeltaTime(kBaseFixedDeltaTime * time.timeScale());
}

void SlowTimeLogic::Update() {
  if (ReplaySystem::Playing()) return;  // the held game's speed is not the player's to change then
  if (engine::Engine::Get().input().GetKeyDown(engine::Key::E)) TimeSlow();
}

void SlowTimeLogic::SetTimeSlowed(bool value) {
  _timeSlowed = value;
  if (engine::AudioSource* source = audioSourceSlowTime.get()) {
    source->clip = value ? slowingTime : unSlowingTime;
    source->Play();
  }
  if (engine::Image* image = imageGlassHour.get()) image->color = value ? kSlowedColor : kNormalColor;
}

void SlowTimeLogic::TimeSlow() {
  // One glide at a time: an unfinished one ends where it stands and the new one starts from there.
  StopAllRoutines();
  float target = 1.0f;
  if (_timeSlowed) {
    SetTimeSlowed(false);
  } else {
    SetTimeSlowed(true);
    target = timeSlowedScale;
  }
  StartRoutine(ChangeTimeScale(target));
}

engine::Routine SlowTimeLogic::ChangeTimeScale(float targetValue) {
  float currentValue = engine::Engine::Get().time().timeScale();
  const float waitTime = kStepSeconds;
  const float delta = std::abs(targetValue - currentValue) / static_cast<float>(kGlideSteps);
  // Thirty equal steps, and a last one that lands on the target exactly: float rounding may leave
  // a remainder, or leave a tiny step with no effect at all, and the glide must end regardless.
  for (int step = 1; currentValue != targetValue; ++step) {
    co_await ReplaySystem::WaitPlayTime(waitTime);
    currentValue = step > kGlideSteps ? targetValue : MoveTowards(currentValue, targetValue, delta);
    SetGameSpeed(currentValue);
  }
  SetGameSpeed(targetValue);
}

}  // namespace game
