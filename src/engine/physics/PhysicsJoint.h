#pragma once

#include <memory>

#include "engine/physics/JointSettings.h"

class btTypedConstraint;

namespace engine {

class BulletWorld;
class PhysicsBody;

/// A joint in a BulletWorld: made by BulletWorld::CreateJoint, freed by BulletWorld::DestroyJoint.
/// When either body is destroyed first the joint goes inert (`attached()` turns false) and waits
/// for its owner to destroy it.
class PhysicsJoint {
 public:
  ~PhysicsJoint();
  PhysicsJoint(const PhysicsJoint&) = delete;
  PhysicsJoint& operator=(const PhysicsJoint&) = delete;

  JointKind kind() const { return _settings.kind; }
  bool attached() const { return _constraint != nullptr; }
  PhysicsBody* body() const { return _settings.body; }
  PhysicsBody* connected() const { return _settings.connected; }
  /// Hinge only: the current angle from the rest pose, radians, right-handed about the axis.
  float hingeAngle() const;
  btTypedConstraint* bullet() { return _constraint.get(); }

 private:
  friend class BulletWorld;
  friend class PhysicsBody;
  PhysicsJoint() = default;
  void Detach();

  BulletWorld* _world = nullptr;
  JointSettings _settings;
  std::unique_ptr<btTypedConstraint> _constraint;
};

}  // namespace engine
