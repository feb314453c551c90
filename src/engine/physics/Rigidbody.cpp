/*
 * Puts the component's interface onto the Bullet-side body that PhysicsWorld builds. Enabling and
 * disabling register and unregister the component with the world, and everything else reaches the
 * body through body(), which may return null. Setters that have a matching field store the value
 * there first, so it is kept even when there is no body to pass it to.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Turns an exponential rate per second into the share of velocity lost in one second, 1 −
// e^(−rate): 0 gives 0, 1 gives about 0.63. Negative rates count as 0, so damping never adds
// speed.
float Damping(float rate) { return 1.0f - std::exp(-std::max(rate, 0.0f)); }
}  // namespace

void Rigidbody::Reflect(Fields& f) {
  f("mass", mass)("drag", drag)("angularDrag", angularDrag)("useGravity", useGravity)("isKinematic", isKinematic)(
      "continuous", continuous)("neverSleep", neverSleep);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>()) world->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>()) world->RemoveRigidbody(*this);
}

// Ensure builds a body that is due, so even a plain getter such as velocity() can trigger a build.
PhysicsBody* Rigidbody::body() const {
  PhysicsWorld* world = _binding ? FindSubsystem<PhysicsWorld>() : nullptr;
  return world ? world->Ensure(*_binding) : nullptr;
}

glm::vec3 Rigidbody::velocity() const {
  PhysicsBody* b = body();
  return b ? b->linearVelocity() : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(glm::vec3 v) {
  if (PhysicsBody* b = body()) b->SetLinearVelocity(v);
}

glm::vec3 Rigidbody::angularVelocity() const {
  PhysicsBody* b = body();
  return b ? b->angularVelocity() : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(glm::vec3 w) {
  if (PhysicsBody* b = body()) b->SetAngularVelocity(w);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  isKinematic = kinematic;
  PhysicsBody* b = body();
  if (!b) return;
  if (!kinematic && b->motion() == BodyMotion::Kinematic) {
    // The transform is where the animation left the body: start from there.
    const Transform& t = transform();
    b->MoveTo(t.position(), t.rotation());
  }
  b->SetMotion(kinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic);
  // Neither pointer needs a check here: body() returned non-null, which takes both a binding and a
  // world.
  FindSubsystem<PhysicsWorld>()->NoteMotionChanged(*_binding);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity = on;
  if (PhysicsBody* b = body()) b->SetUseGravity(on);
}

void Rigidbody::SetMass(float m) {
  mass = m;
  if (PhysicsBody* b = body()) b->SetMass(m);
}

void Rigidbody::SetDrag(float linear, float angular) {
  drag = linear;
  angularDrag = angular;
  if (PhysicsBody* b = body()) b->SetDamping(Damping(linear), Damping(angular));
}

void Rigidbody::SetContinuous(bool on) {
  continuous = on;
  if (PhysicsBody* b = body()) b->SetContinuous(on);
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  PhysicsBody* b = body();
  if (!b) return;
  switch (mode) {
    case ForceMode::Force:
      b->AddForce(force);
      return;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels it out again: an acceleration of 3 on a mass of 2 becomes
      // a force of 6, and 6 / 2 = 3. VelocityChange does the same with an impulse.
      b->AddForce(force * b->mass());
      return;
    case ForceMode::Impulse:
      b->AddImpulse(force);
      return;
    case ForceMode::VelocityChange:
      b->AddImpulse(force * b->mass());
      return;
  }
}

void Rigidbody::AddTorque(glm::vec3 torque) {
  if (PhysicsBody* b = body()) b->AddTorque(torque);
}

glm::vec3 Rigidbody::position() const {
  PhysicsBody* b = body();
  return b ? b->position() : transform().position();
}

glm::quat Rigidbody::rotation() const {
  PhysicsBody* b = body();
  return b ? b->rotation() : transform().rotation();
}

void Rigidbody::SetPosition(glm::vec3 p) {
  // The transform has to be set first, because PlaceFromTransform takes the pose from it. Without
  // a binding only the transform moves.
  transform().SetPosition(p);
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>(); world && _binding) world->PlaceFromTransform(*_binding);
}

void Rigidbody::SetRotation(glm::quat q) {
  transform().SetRotation(q);
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>(); world && _binding) world->PlaceFromTransform(*_binding);
}

// False also for a kinematic body or none at all, so false does not mean that a body is awake.
bool Rigidbody::IsSleeping() const {
  PhysicsBody* b = body();
  return b && b->motion() == BodyMotion::Dynamic && !b->isAwake();
}

void Rigidbody::WakeUp() {
  if (PhysicsBody* b = body()) b->WakeUp();
}

}  // namespace engine
