/*
 * Forwards scene queries and layer rules to the PhysicsWorld, which is looked up again on every
 * call, so nothing is cached here.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  PhysicsWorld* world = FindSubsystem<PhysicsWorld>();
  // Without a world the && stops early and `hit` keeps whatever the caller had in it, so read it
  // only after a true result.
  return world && world->Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                               std::uint32_t layerMask) {
  PhysicsWorld* world = FindSubsystem<PhysicsWorld>();
  return world ? world->SphereCastAll(origin, radius, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask) {
  PhysicsWorld* world = FindSubsystem<PhysicsWorld>();
  return world ? world->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // Without a world the request is dropped, not stored for later, so the world has to exist first.
  if (PhysicsWorld* world = FindSubsystem<PhysicsWorld>()) world->IgnoreLayerCollision(layerA, layerB, ignore);
}

}  // namespace engine
