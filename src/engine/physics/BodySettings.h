#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/ShapeSettings.h"

namespace engine {

/// Static bodies never move by themselves (level geometry; moving the owner teleports them).
/// Kinematic bodies follow their owner's pose and push simulated bodies with the velocity that
/// motion implies. Dynamic bodies are simulated.
enum class BodyMotion { Static, Kinematic, Dynamic };

/// Everything a body is made from; checked once by BulletWorld::CreateBody.
struct BodySettings {
  BodyMotion motion = BodyMotion::Dynamic;
  /// A trigger reports what overlaps it and never pushes anything; it follows its owner's pose
  /// like a kinematic body, whatever `motion` says.
  bool isTrigger = false;
  std::vector<ShapeSettings> shapes;

  /// World pose of the owner's origin (not of the centre of mass).
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};

  float mass = 1.0f;  ///< Dynamic only; above 0
  bool useGravity = true;
  /// Fractions of linear and angular velocity lost per second, in [0, 1).
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  /// Continuous collision detection, for bodies fast enough to pass through thin walls in a step.
  bool continuous = false;
  /// False keeps the body awake however still it is.
  bool allowSleep = true;
  float friction = 0.6f;
  float restitution = 0.0f;
  int layer = 0;  ///< 0..31
  /// Handed back in hits and contacts (the component layer puts its own record here).
  void* user = nullptr;
};

}  // namespace engine
