/*
 * Reads a hinge's angle and takes a joint's constraint out of its Bullet world, leaving an inert
 * joint behind.
 */
#include "engine/physics/PhysicsJoint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

PhysicsJoint::~PhysicsJoint() = default;

float PhysicsJoint::hingeAngle() const {
  if (kind() != JointKind::Hinge || !_constraint) return 0.0f;
  return -static_cast<btHingeConstraint*>(_constraint.get())->getHingeAngle();
}

void PhysicsJoint::Detach() {
  if (!_constraint) return;
  // Bullet holds only a raw pointer, so the constraint must leave its world before reset() frees
  // it.
  _world->bullet().removeConstraint(_constraint.get());
  for (PhysicsBody* b : {_settings.body, _settings.connected}) {
    if (b) std::erase(b->_joints, this);
  }
  _constraint.reset();
  _settings.body = nullptr;
  _settings.connected = nullptr;
}

}  // namespace engine
