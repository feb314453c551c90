#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

/// Holds its object's animator off for a random time between the two bounds of game time, so
/// copies of one animated template start out of step.
class AnimatorDelay : public engine::Behaviour {
  TUMBLE_COMPONENT(AnimatorDelay)

 public:
  float minDelay = 0.0f;
  float maxDelay = 1.0f;

  void Reflect(engine::Fields& f) override;
  void Awake() override;

 private:
  engine::Routine EnableAfter(float seconds);
};

}  // namespace game
