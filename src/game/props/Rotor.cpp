#include "game/props/Rotor.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace game {

void Rotor::Reflect(engine::Fields& f) { f("speedRotate", speedRotate)("rotateVelocity", rotateVelocity); }

void Rotor::FixedUpdate() {
  // A zero axis has no direction: the rotor stands still rather than turning into NaN.
  if (glm::length(rotateVelocity) <= 0.00001f) return;
  const float degrees = speedRotate * engine::Engine::Get().time().fixedDeltaTime();
  engine::Transform& t = transform();
  t.SetLocalRotation(
      glm::normalize(t.localRotation() * glm::angleAxis(glm::radians(degrees), glm::normalize(rotateVelocity))));
}

}  // namespace game
