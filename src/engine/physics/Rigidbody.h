#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

struct BodyBinding;
class PhysicsBody;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Makes its object's colliders one simulated (or kinematic) body. The settings are the initial
/// values; change them at run time through the setters. Simulated bodies write their pose to the
/// transform after each step; kinematic bodies follow the transform (animation moves them) and
/// push simulated bodies with the velocity their motion implies. Moving the transform of a
/// simulated body teleports it at the next step. Velocities are world space, angular ones in
/// radians per second. Without colliders there is no body and the operations do nothing.
class Rigidbody : public Component {
  TUMBLE_COMPONENT(Rigidbody)

  float mass = 1.0f;
  /// Exponential rates per second: the velocity keeps e^(−drag) of itself each second.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  /// Continuous collision detection, for balls fast enough to cross a wall within one step.
  bool continuous = false;
  /// Keeps the body awake however still it lies.
  bool neverSleep = false;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 v);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(glm::vec3 w);
  /// Kinematic ↔ simulated keeps the pose; a released body flies on with the velocity its animated
  /// motion had in the last step, a captured one stops.
  void SetIsKinematic(bool kinematic);
  void SetUseGravity(bool on);
  void SetMass(float m);
  void SetDrag(float linear, float angular);
  void SetContinuous(bool on);
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(glm::vec3 torque);
  /// The body's pose (the transform's until the first step).
  glm::vec3 position() const;
  glm::quat rotation() const;
  /// Places body and transform at once (e.g. a random orientation for a fragment).
  void SetPosition(glm::vec3 p);
  void SetRotation(glm::quat q);
  bool IsSleeping() const;
  void WakeUp();

  /// The Bullet-side body, built on first use; null without colliders or a PhysicsWorld.
  PhysicsBody* body() const;

 private:
  friend class PhysicsWorld;
  BodyBinding* _binding = nullptr;
};

}  // namespace engine
