#pragma once

// What the three files of BulletWorld share (BulletWorld.cpp, BulletShapes.cpp,
// BulletQueries.cpp): the Bullet objects behind the world and the helpers on both sides of the
// link between a PhysicsBody and its Bullet body.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletWorld.h"
#include "engine/physics/ShapeSettings.h"
#include "engine/physics/detail/BulletConvert.h"

namespace engine {

namespace bullet {

/// Decides, once per new broadphase pair, whether Bullet should look at it at all.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

inline PhysicsBody* BodyOf(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }

/// The index into the body's shapes of what Bullet calls the part hit; a body of one shape
/// always reports 0, whatever triangle of it was hit.
int ShapeIndex(const PhysicsBody& body, int raw);

/// The shapes of `settings` that a body of `motion` can have, with sizes Bullet cannot work with
/// clamped (`warned` is set then). Shapes that cannot be used at all are logged and left out.
std::vector<ShapeSettings> UsableShapes(const BodySettings& settings, BodyMotion motion, bool& warned);

/// Bullet's shape for one sanitised ShapeSettings. Mesh data Bullet points into is added to
/// `keepAlive`, which must live as long as the shape.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeSettings& s,
                                            std::vector<std::shared_ptr<const void>>& keepAlive);

/// A body's collision shape and where its centre of mass sits.
struct BodyShape {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;  // the parts of a compound
  btTransform comOffset = btTransform::getIdentity();       // owner origin → centre of mass frame
  float ccdRadius = 0.0f;                                   // InnerRadius of the smallest shape
};

/// One shape is used as it is, placed by its own centre and rotation. Several become a compound
/// around their centre of mass, the volume-weighted mean of their centres.
BodyShape BuildCompound(const std::vector<ShapeSettings>& shapes, std::vector<std::shared_ptr<const void>>& keepAlive);

}  // namespace bullet

// The world's sources go back and forth between the two sides on nearly every line.
using bullet::BodyOf;
using bullet::ShapeIndex;
using bullet::ToBt;
using bullet::ToGlm;

struct BulletWorld::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  bullet::PairFilter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

}  // namespace engine
