/*
 * Holds one Bullet rigid body and translates between two frames: Bullet keeps the pose of the
 * centre of mass, while callers use that of the owner's origin. Poses going in are multiplied by
 * _comOffset, owner poses coming out by its inverse. The setters for velocity, force and torque
 * act on dynamic bodies only and wake them. A change of motion or layer takes the body out of the
 * world and puts it back, and the Apply methods rewrite Bullet's flags, mass, sleeping and sweep
 * settings from the fields kept here.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/detail/BulletConvert.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

PhysicsBody::~PhysicsBody() = default;

glm::vec3 PhysicsBody::position() const { return ToGlm((_body->getWorldTransform() * *_comOffsetInverse).getOrigin()); }

glm::quat PhysicsBody::rotation() const {
  return ToGlm((_body->getWorldTransform() * *_comOffsetInverse).getRotation());
}

void PhysicsBody::GetPose(glm::vec3& position, glm::quat& rotation) const {
  if (_comAtOrigin) {  // balls and single centred shapes: no offset to take off
    const btTransform& t = _body->getWorldTransform();
    position = ToGlm(t.getOrigin());
    rotation = ToGlm(t.getRotation());
    return;
  }
  // The body frame is owner * offset, so the inverse goes on the right. With an offset of (0, 1,
  // 0), an unrotated body at (0, 5, 0) has its owner at (0, 4, 0).
  const btTransform owner = _body->getWorldTransform() * *_comOffsetInverse;
  position = ToGlm(owner.getOrigin());
  rotation = ToGlm(owner.getRotation());
}

glm::vec3 PhysicsBody::centerOfMass() const { return ToGlm(_body->getWorldTransform().getOrigin()); }

void PhysicsBody::SetPose(glm::vec3 position, glm::quat rotation) {
  const btTransform t = ToBt(position, glm::normalize(rotation)) * *_comOffset;
  _body->setWorldTransform(t);
  // Both transforms must agree, or the step would take the jump of a kinematic body for motion and
  // push others with it.
  _body->setInterpolationWorldTransform(t);
  if (_motion == BodyMotion::Static) {
    // Bullet only refreshes the bounds of moving bodies by itself.
    _world->bullet().updateSingleAabb(_body.get());
  } else if (_motion == BodyMotion::Dynamic) {
    _body->activate(true);
  }
}

void PhysicsBody::MoveTo(glm::vec3 position, glm::quat rotation) {
  if (_motion != BodyMotion::Kinematic) {
    SetPose(position, rotation);
    return;
  }
  // Only the current transform: the step compares it with the interpolation transform (the last
  // pose) to derive the velocity with which this body pushes others.
  _body->setWorldTransform(ToBt(position, glm::normalize(rotation)) * *_comOffset);
}

glm::vec3 PhysicsBody::linearVelocity() const { return ToGlm(_body->getLinearVelocity()); }

void PhysicsBody::SetLinearVelocity(glm::vec3 v) {
  if (_motion != BodyMotion::Dynamic) return;
  _body->setLinearVelocity(ToBt(v));
  _body->activate(true);
}

glm::vec3 PhysicsBody::angularVelocity() const { return ToGlm(_body->getAngularVelocity()); }

void PhysicsBody::SetAngularVelocity(glm::vec3 w) {
  if (_motion != BodyMotion::Dynamic) return;
  _body->setAngularVelocity(ToBt(w));
  _body->activate(true);
}

void PhysicsBody::SetMotion(BodyMotion motion) {
  if (motion == _motion) return;
  if (_trigger) {
    Log::Warning("A trigger volume always follows its object; its motion was left unchanged");
    return;
  }
  if (motion == BodyMotion::Dynamic && _shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    Log::Warning("A triangle mesh body cannot be simulated; it stays as it was");
    return;
  }
  const BodyMotion before = _motion;
  // Out before the flags change and back in after, so that pair filtering sees the new ones.
  // _motion is set before the two Apply calls because both read it.
  _world->RemoveFromBullet(*this);
  _motion = motion;
  if (motion != BodyMotion::Dynamic) {
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->setInterpolationWorldTransform(_body->getWorldTransform());
  } else if (before == BodyMotion::Static) {
    _body->setInterpolationWorldTransform(_body->getWorldTransform());
  }
  // From kinematic to dynamic the body keeps the velocity its last move implied.
  ApplyMassProperties();
  ApplyCcd();
  _world->AddToBullet(*this);
}

void PhysicsBody::SetMass(float mass) {
  // The value is kept whatever the motion and reaches Bullet once the body is dynamic. Zero,
  // negative numbers and NaN fail the test and become 1.
  _mass = mass > 0.0f ? mass : 1.0f;
  if (!(mass > 0.0f)) Log::Warning("Rigid body mass must be above 0; 1 was used");
  if (_motion == BodyMotion::Dynamic) ApplyMassProperties();
}

void PhysicsBody::SetUseGravity(bool on) {
  _useGravity = on;
  if (_motion != BodyMotion::Dynamic) return;
  ApplyMassProperties();
  // A body asleep in mid-air would otherwise go on hanging there after gravity is turned on.
  _body->activate(true);
}

void PhysicsBody::SetDamping(float linear, float angular) {
  _body->setDamping(std::clamp(linear, 0.0f, 1.0f), std::clamp(angular, 0.0f, 1.0f));
}

void PhysicsBody::SetContinuous(bool on) {
  _continuous = on;
  ApplyCcd();
}

void PhysicsBody::SetLayer(int layer) {
  layer = std::clamp(layer, 0, 31);
  if (layer == _layer) return;
  _layer = layer;
  Reinsert();
}

void PhysicsBody::SetAllowSleep(bool allow) {
  _allowSleep = allow;
  ApplyActivation();
}

void PhysicsBody::AddForce(glm::vec3 force) {
  if (_motion != BodyMotion::Dynamic) return;
  _body->applyCentralForce(ToBt(force));
  _body->activate(true);
}

void PhysicsBody::AddImpulse(glm::vec3 impulse) {
  if (_motion != BodyMotion::Dynamic) return;
  _body->applyCentralImpulse(ToBt(impulse));
  _body->activate(true);
}

void PhysicsBody::AddTorque(glm::vec3 torque) {
  if (_motion != BodyMotion::Dynamic) return;
  _body->applyTorque(ToBt(torque));
  _body->activate(true);
}

// A kinematic body under DISABLE_DEACTIVATION counts as active even while it stands still.
bool PhysicsBody::isAwake() const { return _motion != BodyMotion::Static && _body->isActive(); }

void PhysicsBody::WakeUp() {
  if (_motion == BodyMotion::Dynamic) _body->activate(true);
}

void PhysicsBody::ApplyMassProperties() {
  int flags =
      _body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Bullet sees a trigger as kinematic whatever _motion says; without contact response it takes
  // part in overlaps but pushes nothing.
  if (_trigger) flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (_motion == BodyMotion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  _body->setCollisionFlags(flags);
  if (_motion == BodyMotion::Dynamic) {
    btVector3 inertia(0, 0, 0);
    _shape->calculateLocalInertia(_mass, inertia);
    _body->setMassProps(_mass, inertia);
  } else {
    // Bullet's convention: kinematic bodies have no mass and carry the static flag too.
    _body->setMassProps(0.0f, btVector3(0, 0, 0));
  }
  _body->updateInertiaTensor();
  const bool gravity = _motion == BodyMotion::Dynamic && _useGravity;
  // The flag keeps Bullet from overwriting the body's gravity with the world's when the body is
  // added again.
  _body->setFlags(gravity ? (_body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                          : (_body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
  // Follows setMassProps because Bullet stores gravity as a force worked out from the current
  // mass: mass 2 at 10 gives 20.
  _body->setGravity(gravity ? ToBt(_world->gravity()) : btVector3(0, 0, 0));
}

void PhysicsBody::ApplyActivation() {
  switch (_motion) {
    case BodyMotion::Static:
      return;
    case BodyMotion::Kinematic:
      _body->forceActivationState(DISABLE_DEACTIVATION);
      return;
    case BodyMotion::Dynamic:
      // Forced, because the plain setActivationState does not leave DISABLE_DEACTIVATION once it
      // is set.
      _body->forceActivationState(_allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      _body->setDeactivationTime(0.0f);
      return;
  }
}

void PhysicsBody::ApplyCcd() {
  const bool on = _continuous && _motion == BodyMotion::Dynamic && _ccdRadius > 0.0f;
  // Sweep only when a step moves the body further than it is thick.
  _body->setCcdMotionThreshold(on ? _ccdRadius : 0.0f);
  // A radius of 0.5 gives a threshold of 0.5 and a swept sphere of 0.45, slightly smaller than the
  // body; a threshold of 0 turns the sweep off.
  _body->setCcdSweptSphereRadius(on ? 0.9f * _ccdRadius : 0.0f);
}

void PhysicsBody::Reinsert() {
  _world->RemoveFromBullet(*this);
  _world->AddToBullet(*this);
}

}  // namespace engine
