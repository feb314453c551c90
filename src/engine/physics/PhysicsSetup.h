#pragma once

namespace engine {

class ComponentRegistry;

/// Names the physics components for scenes and templates: Rigidbody, BoxCollider, SphereCollider,
/// CapsuleCollider, MeshCollider, ConeTwistJoint, HingeJoint.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
