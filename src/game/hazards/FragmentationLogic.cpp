/*
 * Spawns a ring of fragments at its own position, evenly spaced in yaw, and throws each outward
 * and upward with a random spin angle.
 */
#include "game/hazards/FragmentationLogic.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void FragmentationLogic::Reflect(engine::Fields& f) {
  f("prefab", prefab)("speed", speed)("quantity", quantity)("workOnStart", workOnStart);
}

void FragmentationLogic::Start() {
  if (workOnStart) FragmentSpawn();
}

void FragmentationLogic::FragmentSpawn() {
  if (quantity <= 0 || !prefab) return;
  engine::Engine& e = engine::Engine::Get();
  const glm::vec3 origin = transform().position();
  // Eight fragments give 45 degrees each, from 0 to 315. The guard above keeps the divisor
  // positive.
  const float stepDegrees = 360.0f / static_cast<float>(quantity);
  float a = 0.0f;
  for (std::int32_t i = 0; i < quantity; ++i) {
    engine::GameObject* fragment = engine::Instantiate(*prefab, origin, engine::EulerToQuat({0.0f, a, 0.0f}));
    // Read before the random rotation is set, so the throw follows the ring and not the tumbled
    // pose.
    const glm::vec3 forward = fragment->transform().forward();
    if (auto* body = fragment->GetComponent<engine::Rigidbody>()) {
      // Speed 10 gives 10 outward and 5 upward.
      body->SetVelocity(speed * (forward + 0.5f * glm::vec3(0.0f, 1.0f, 0.0f)));
      body->SetRotation(e.random().Rotation());
    }
    a += stepDegrees;
  }
}

}  // namespace game
