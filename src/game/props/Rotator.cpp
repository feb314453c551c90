/*
 * Turns the object a little about its local Z axis every frame.
 */
#include "game/props/Rotator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace game {

void Rotator::Reflect(engine::Fields& f) { f("speed", speed); }

void Rotator::Update() {
  // Speed 3 in a 0.02 s frame gives 3 * 0.02 / 0.01 = 6 degrees.
  const float degrees = speed * engine::Engine::Get().time().deltaTime() / 0.01f;
  engine::Transform& t = transform();
  // Normalizing stops rounding errors from building up in the rotation.
  t.SetLocalRotation(glm::normalize(t.localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1))));
}

}  // namespace game
