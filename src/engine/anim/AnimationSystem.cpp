/*
 * Keeps the list of enabled animators and advances each live one per frame, by scaled or capped
 * unscaled time.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

void AnimationSystem::Add(Animator& animator) {
  // A second entry for one animator would advance it twice a frame.
  for (const auto& a : _animators)
    if (a.get() == &animator) return;
  _animators.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
  // Entries whose animator is gone are dropped here too.
  std::erase_if(_animators, [&](const Ref<Animator>& a) { return !a || a.get() == &animator; });
}

void AnimationSystem::Animate(float dt) {
  const Time& time = Engine::Get().time();
  const float unscaled = std::min(time.unscaledDeltaTime(), static_cast<float>(Time::kMaximumDeltaTime));
  // An event that enables an animator may grow the list, which would invalidate iterators into it.
  _walk = _animators;
  for (const auto& ref : _walk) {
    Animator* animator = ref.get();
    // One switched off by an earlier animator's event this frame is skipped.
    if (!animator || !animator->isActiveAndEnabled() || animator->destroying()) continue;
    animator->Advance(animator->unscaledTime ? unscaled : dt);
  }
  _walk.clear();
}

}  // namespace engine
