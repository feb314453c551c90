#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A query result: what was hit and where. Read it before anything can destroy the objects.
struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  /// Along the query from its origin; 0 for shapes a sweep overlapped at its start.
  float distance = 0.0f;

  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  const std::string& tag() const { return collider->gameObject().tag(); }
  int layer() const { return collider->gameObject().layer(); }
};

}  // namespace engine
