/*
 * Switches the animator off in Awake and starts a routine that switches it on again after a random
 * wait between minDelay and maxDelay.
 */
#include "game/props/AnimatorDelay.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace game {

void AnimatorDelay::Reflect(engine::Fields& f) { f("minDelay", minDelay)("maxDelay", maxDelay); }

void AnimatorDelay::Awake() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return;
  animator->SetEnabled(false);
  StartRoutine(EnableAfter(engine::Engine::Get().random().Range(minDelay, maxDelay)));
}

engine::Routine AnimatorDelay::EnableAfter(float seconds) {
  co_await engine::Wait(seconds);
  // Looked up again because the animator may have been removed during the wait.
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(true);
}

}  // namespace game
