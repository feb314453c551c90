#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/JointSettings.h"

namespace engine {

class PhysicsBody;
class PhysicsJoint;
class Rigidbody;

/// Base of the joints. A joint sits on an object with a Rigidbody and ties it to `connectedBody`
/// (or to the world when that is empty). `anchor` and the axes are in the object's local space;
/// the pose of both bodies when the joint is made (at the first physics step after it is enabled)
/// is its rest pose. Angles in settings are degrees.
class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  glm::vec3 anchor{0.0f};
  glm::vec3 axis{1, 0, 0};
  bool enableCollision = false;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The Bullet-side joint, null until both bodies exist.
  PhysicsJoint* joint() const { return _joint; }
  /// The kind and limits; the world fills in bodies and the scaled anchor.
  virtual JointSettings Settings() const = 0;

 private:
  friend class PhysicsWorld;
  PhysicsJoint* _joint = nullptr;
  bool _registered = false;
};

}  // namespace engine
