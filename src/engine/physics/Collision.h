#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

/// One point of a contact. `normal` points from the other collider towards this object (the way
/// this object is pushed out; up for a ball landing on the floor).
struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float separation = 0.0f;  ///< negative while overlapping
};

/// What OnCollisionEnter receives: the other side of a contact that began in the last step.
/// Valid for the callback only (the engine reuses it); the references read as null if the other
/// object is freed meanwhile.
struct Collision {
  Ref<Collider> collider;      ///< the other collider
  Ref<GameObject> gameObject;  ///< its object
  Ref<Rigidbody> rigidbody;    ///< its rigid body, null for static geometry
  Ref<Collider> thisCollider;
  /// The other body's velocity minus this one's, as the step began (before the impact was
  /// resolved): its length is the speed of the impact.
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
  Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

}  // namespace engine
