#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class PhysicsBody;

/// A contact point as seen from body `a` of its event: `normal` points from `b` towards `a` (the
/// way `a` is pushed out), `separation` is negative while the shapes overlap.
struct ContactPointData {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float separation = 0.0f;
  int shapeA = 0;  ///< index of the touching shape in each body's BodySettings::shapes
  int shapeB = 0;
};

/// Two bodies that began touching in the last step. `a` has the lower id. The relative velocity is
/// b's velocity minus a's as the step began, before the contact was resolved. The points are
/// BulletWorld::contactPoints()[firstPoint, firstPoint + pointCount).
struct ContactEvent {
  PhysicsBody* a = nullptr;
  PhysicsBody* b = nullptr;
  glm::vec3 relativeVelocity{0.0f};
  std::uint32_t firstPoint = 0;
  std::uint32_t pointCount = 0;
};

/// A body overlapping a trigger volume.
struct TriggerEvent {
  PhysicsBody* trigger = nullptr;
  PhysicsBody* other = nullptr;
};

/// A query result. For an overlap at the start of a sweep the distance is 0 and the normal faces
/// against the sweep.
struct PhysicsHit {
  PhysicsBody* body = nullptr;
  int shapeIndex = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

}  // namespace engine
