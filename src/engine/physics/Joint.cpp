/*
 * Stores the fields shared by the joints and keeps a joint registered with the physics world while
 * it is enabled; without a world, neither hook does anything.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Joint::Reflect(Fields& f) {
  f("connectedBody", connectedBody)("anchor", anchor)("axis", axis)("enableCollision", enableCollision);
}

void Joint::OnEnable() {
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>()) world->AddJoint(*this);
}

void Joint::OnDisable() {
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>()) world->RemoveJoint(*this);
}

}  // namespace engine
