#pragma once

#include "engine/core/Component.h"

namespace game {

/// Spins its object about its own Z axis at 100 × `speed` degrees per second of game time, per
/// frame (so it stands still while the time scale is 0).
class Rotator : public engine::Behaviour {
  TUMBLE_COMPONENT(Rotator)

 public:
  float speed = 3.0f;

  void Reflect(engine::Fields& f) override;
  void Update() override;
};

}  // namespace game
