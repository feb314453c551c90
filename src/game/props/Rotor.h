#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

/// Turns its object about `rotateVelocity` (an axis in its own space; only the direction counts)
/// by `speedRotate` degrees per second, once per physics step, by moving its placement.
class Rotor : public engine::Behaviour {
  TUMBLE_COMPONENT(Rotor)

 public:
  float speedRotate = 90.0f;
  glm::vec3 rotateVelocity{0.0f, 1.0f, 0.0f};

  void Reflect(engine::Fields& f) override;
  void FixedUpdate() override;
};

}  // namespace game
