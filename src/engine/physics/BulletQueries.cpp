// BulletWorld's queries: rays, sphere sweeps and sphere overlaps, with the layer mask and the
// trigger choice applied before Bullet tests a pair.

#include <algorithm>
#include <unordered_set>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/detail/BulletWorldInternal.h"

namespace engine {

namespace {

// Shared by the three callbacks through needsCollision. An object without a PhysicsBody is refused
// here, which is why the addSingleResult methods can dereference the body without a check.
bool Accept(const btBroadphaseProxy* proxy, std::uint32_t mask, bool triggers) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const PhysicsBody* body = BodyOf(o);
  if (!body) return false;
  // One bit per layer: a body on layer 3 passes only if the mask contains 8.
  if ((mask & (1u << body->layer())) == 0) return false;
  return triggers || !body->isTrigger();
}

// Nearest hit of a ray. The base class lowers the closest fraction at each hit, so a later report
// is never farther away and may overwrite the earlier one.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t layerMask, bool hitTriggers)
      : ClosestRayResultCallback(from, to), mask(layerMask), triggers(hitTriggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // The shape info exists only during this call, so the index is copied out now. It is null for
    // a plain convex shape, a child index for a compound and a triangle index for a mesh;
    // ShapeIndex sorts these out later.
    rawShape = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  std::uint32_t mask;
  bool triggers;
  int rawShape = 0;
};

// Collects every hit of a sweep, not only the nearest: it never lowers the closest fraction.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(std::uint32_t layerMask, bool hitTriggers, float sweepLength, std::vector<PhysicsHit>& hits)
      : mask(layerMask), triggers(hitTriggers), length(sweepLength), out(hits) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    PhysicsBody* body = BodyOf(r.m_hitCollisionObject);
    PhysicsHit hit;
    hit.body = body;
    hit.shapeIndex = ShapeIndex(*body, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0);
    // Despite its name, Bullet fills this in world space for a convex sweep, so it needs no
    // transform.
    hit.point = ToGlm(r.m_hitPointLocal);
    // A normal given in the object's space is only rotated, since a direction takes no
    // translation.
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.normal = ToGlm(n);
    // The fraction is of the whole sweep: 0.25 of a length of 8 is a distance of 2.
    hit.distance = r.m_hitFraction * length;
    out.push_back(hit);
    return m_closestHitFraction;
  }
  std::uint32_t mask;
  bool triggers;
  float length;
  std::vector<PhysicsHit>& out;
};

// Collects the shapes a probe touches where it stands. Such a hit has no travel, so the distance
// is 0 and the caller supplies the normal.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject& probeObject, std::uint32_t layerMask, bool hitTriggers, glm::vec3 hitNormal,
                  std::vector<PhysicsHit>& hits)
      : probe(probeObject), mask(layerMask), triggers(hitTriggers), normal(hitNormal), out(hits) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, triggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points that are still slightly apart; only touching or penetrating ones
    // count.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may pass the probe as either object, so the body, the shape index and the point must
    // all be picked from the other side together.
    const bool probeFirst = w0->getCollisionObject() == &probe;
    PhysicsBody* body = BodyOf(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject());
    PhysicsHit hit;
    hit.body = body;
    hit.shapeIndex = ShapeIndex(*body, probeFirst ? index1 : index0);
    hit.point = ToGlm(probeFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
    hit.normal = normal;
    hit.distance = 0.0f;
    out.push_back(hit);
    return 0;
  }
  const btCollisionObject& probe;
  std::uint32_t mask;
  bool triggers;
  glm::vec3 normal;
  std::vector<PhysicsHit>& out;
};

// Body id in the upper 32 bits, shape index in the lower: body 2, shape 1 gives 0x200000001. The
// earliest hit of each key stays and the order is kept, so callers must put the hit they prefer
// first.
void KeepFirstOfEachShape(std::vector<PhysicsHit>& hits) {
  std::unordered_set<std::uint64_t> seen;
  std::erase_if(hits, [&](const PhysicsHit& h) {
    const std::uint64_t key = (std::uint64_t{h.body->id()} << 32) | static_cast<std::uint32_t>(h.shapeIndex);
    return !seen.insert(key).second;
  });
}

// How far a query may need to go from `origin` to reach every body: "no length limit" without
// sweeping to infinity, which Bullet's sweep cannot do precisely.
float Reach(const btDbvtBroadphase& broadphase, glm::vec3 origin) {
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  // Takes the farther face on each axis, then the diagonal. From the origin, bounds of x -3..4, y
  // 0..3 and z 0..0 give (4, 3, 0), a length of 5, and 6 with the margin.
  const glm::vec3 far = glm::max(glm::abs(origin - ToGlm(lo)), glm::abs(origin - ToGlm(hi)));
  return glm::length(far) + 1.0f;
}

}  // namespace

std::optional<PhysicsHit> BulletWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                               std::uint32_t layerMask, bool hitTriggers) const {
  const float len = glm::length(direction);
  // The negated comparisons also turn away NaN. The direction may have any length above the
  // threshold, as it is normalised next.
  if (!(len > 1e-6f) || !(maxDistance > 0.0f)) return std::nullopt;
  const glm::vec3 dir = direction / len;
  // An infinite maxDistance becomes a finite one here, which keeps the end point finite.
  const float distance = std::min(maxDistance, Reach(_impl->broadphase, origin));
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * distance);
  RayCallback cb(from, to, layerMask, hitTriggers);
  _impl->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  PhysicsBody* body = BodyOf(cb.m_collisionObject);
  PhysicsHit hit;
  hit.body = body;
  hit.shapeIndex = ShapeIndex(*body, cb.rawShape);
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = ToGlm(cb.m_hitNormalWorld.normalized());
  // Scaled by the shortened distance, not by maxDistance: with 1000 asked for, a reach of 20 and a
  // fraction of 0.5, the hit is at 10.
  hit.distance = cb.m_closestHitFraction * distance;
  return hit;
}

std::vector<PhysicsHit> BulletWorld::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                                   bool hitTriggers) const {
  std::vector<PhysicsHit> hits;
  if (!(radius > 0.0f)) return hits;
  btSphereShape sphere(radius);
  // The probe lives on the stack and is never added to the world; contactTest only compares it
  // with the bodies that are there.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb(probe, layerMask, hitTriggers, glm::vec3(0.0f), hits);
  _impl->world.contactTest(&probe, cb);
  // One shape can yield several contact points, but it should appear once in the result.
  KeepFirstOfEachShape(hits);
  return hits;
}

// Hits come back nearest first: what the sphere touches at the start, then what it meets on the
// way. A direction of no length leaves just the starting overlaps.
std::vector<PhysicsHit> BulletWorld::SphereSweepAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, std::uint32_t layerMask,
                                                    bool hitTriggers) const {
  std::vector<PhysicsHit> hits;
  if (!(radius > 0.0f)) return hits;
  const float len = glm::length(direction);
  const glm::vec3 dir = len > 1e-6f ? direction / len : glm::vec3(0.0f);

  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
  // Starting overlaps get a normal facing back along the sweep, as if the sphere had just run into
  // them.
  OverlapCallback overlap(probe, layerMask, hitTriggers, -dir, hits);
  _impl->world.contactTest(&probe, overlap);

  // A negative maxDistance counts as 0. The radius is added to the reach so that the limit allows
  // for the sphere's own size.
  const float distance = std::min(std::max(maxDistance, 0.0f), Reach(_impl->broadphase, origin) + radius);
  if (len > 1e-6f && distance > 0.0f) {
    std::vector<PhysicsHit> swept;
    SweepCallback cb(layerMask, hitTriggers, distance, swept);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * distance));
    _impl->world.convexSweepTest(&sphere, from, to, cb);
    // The sweep reports hits in the order Bullet finds them. Sorting before the duplicates are
    // removed makes the nearest hit of each shape the one that survives.
    std::stable_sort(swept.begin(), swept.end(),
                     [](const PhysicsHit& x, const PhysicsHit& y) { return x.distance < y.distance; });
    hits.insert(hits.end(), swept.begin(), swept.end());
  }
  // The overlaps stand before the swept hits, so a shape touched at the start keeps its distance
  // of 0 even if the sweep reports it again.
  KeepFirstOfEachShape(hits);
  return hits;
}

}  // namespace engine
