/*
 * Registers the physics component types with the registry passed in, one call per type; a new
 * physics component needs its own line here to be registered along with the others.
 */
#include "engine/physics/PhysicsSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<Rigidbody>();
  registry.Register<BoxCollider>();
  registry.Register<SphereCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<MeshCollider>();
  registry.Register<ConeTwistJoint>();
  registry.Register<HingeJoint>();
}

}  // namespace engine
