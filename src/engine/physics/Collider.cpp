#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::Reflect(Fields& f) {
  f("isTrigger", isTrigger)("center", center)("friction", friction)("bounciness", bounciness);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return isTrigger ? nullptr : gameObject().GetComponent<Rigidbody>(); }

void Collider::Refresh() {
  PhysicsWorld* world = FindSubsystem<PhysicsWorld>();
  if (!world || !_binding) return;
  // Out and in again: the change may have been isTrigger, which moves it to another body.
  world->RemoveCollider(*this);
  world->AddCollider(*this);
}

}  // namespace engine
