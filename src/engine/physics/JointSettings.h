#pragma once

#include <glm/vec3.hpp>

namespace engine {

class PhysicsBody;

enum class JointKind { ConeTwist, Hinge };

/// A joint between `body` and `connected` (the world if null). The anchor and axes are in the local
/// space of `body`'s owner; the matching frame on `connected` is taken from the two poses at the
/// moment the joint is made, so that pose is the joint's rest pose.
struct JointSettings {
  JointKind kind = JointKind::ConeTwist;
  PhysicsBody* body = nullptr;
  PhysicsBody* connected = nullptr;
  glm::vec3 anchor{0.0f};
  /// Cone-twist: the twist axis (the limb's length); hinge: the axis it turns about.
  glm::vec3 axis{0, 1, 0};
  /// Cone-twist: the axis of the first swing limit, perpendicular to `axis`.
  glm::vec3 swingAxis{1, 0, 0};
  /// Cone-twist limits in radians, each a half angle around the rest pose.
  float swing1Limit = 0.5f;
  float swing2Limit = 0.5f;
  float twistLimit = 0.3f;
  /// Hinge limits in radians, measured from the rest pose (lower ≤ upper).
  float lowerLimit = -0.5f;
  float upperLimit = 0.5f;
  /// Whether the two bodies still collide with each other.
  bool enableCollision = false;
};

}  // namespace engine
