#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ShapeSettings.h"

namespace engine {

class Rigidbody;
struct BodyBinding;

/// Base of the colliders. A collider moves with the Rigidbody on its own object; without one it is
/// static level geometry (moving its object teleports it). A trigger collider reports overlaps
/// (OnTriggerEnter/Stay/Exit on both objects) and pushes nothing. Colliders register with the
/// PhysicsWorld while enabled; a change of settings at run time needs Refresh().
class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.0f};  ///< in the object's local space
  /// Bullet multiplies the values of the two touching bodies; a body takes its first collider's.
  float friction = 0.6f;
  float bounciness = 0.0f;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The rigid body this collider moves with, or null.
  Rigidbody* attachedRigidbody() const;
  /// The shape for an object of world scale `scale`, in world units.
  virtual ShapeSettings Shape(glm::vec3 scale) const = 0;
  /// Rebuilds the body before the next step (after settings changed at run time).
  void Refresh();

 private:
  friend class PhysicsWorld;
  BodyBinding* _binding = nullptr;
};

}  // namespace engine
