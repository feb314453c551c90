#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator;

/// The animation layer: advances every enabled animator once per frame in the animation phase
/// (phase 5 of Engine::RunFrame), in the order they were enabled. Animators add themselves when
/// enabled and remove themselves when disabled; one enabled while animators are being advanced
/// (by an animation event) first moves in the next frame.
class AnimationSystem : public Subsystem {
 public:
  /// `dt` is the scaled frame time; animators set to unscaled time get the unscaled frame time
  /// (capped like the scaled one).
  void Animate(float dt) override;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  std::size_t animatorCount() const { return _animators.size(); }

 private:
  std::vector<Ref<Animator>> _animators;
  std::vector<Ref<Animator>> _walk;  // the animators of this frame, so the list may change meanwhile
};

}  // namespace engine
