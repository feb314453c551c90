#include "engine/physics/BulletWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

constexpr float kJointErp = 0.6f;
constexpr int kFixedFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;

bool IsTrigger(const btCollisionObject& o) {
  return (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Decides, once per new broadphase pair, whether Bullet should look at it at all: the layer
// matrix (carried in the proxies' group and mask), and no pair that can never matter.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
    if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const bool t0 = IsTrigger(*o0);
    const bool t1 = IsTrigger(*o1);
    if (t0 && t1) return false;
    if (t0 || t1) {
      const btCollisionObject* other = t0 ? o1 : o0;
      return other->isKinematicObject() || !other->isStaticObject();
    }
    return !((o0->getCollisionFlags() & kFixedFlags) && (o1->getCollisionFlags() & kFixedFlags));
  }
};

PhysicsBody* BodyOf(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }

bool Accept(const btBroadphaseProxy* proxy, std::uint32_t mask, bool triggers) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const PhysicsBody* body = BodyOf(o);
  if (!body) return false;
  if ((mask & (1u << body->layer())) == 0) return false;
  return triggers || !body->isTrigger();
}

int ShapeIndex(const PhysicsBody& body, int raw) {
  return (body.shapeCount() > 1 && raw >= 0 && raw < body.shapeCount()) ? raw : 0;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    rawShape = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  std::uint32_t mask;
  bool triggers;
  int rawShape = 0;
};

// Collects every hit of a sweep, not only the nearest: it never lowers the closest fraction.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(std::uint32_t mask, bool triggers, float length, std::vector<PhysicsHit>& out)
      : mask(mask), triggers(triggers), length(length), out(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    PhysicsBody* body = BodyOf(r.m_hitCollisionObject);
    PhysicsHit hit;
    hit.body = body;
    hit.shapeIndex = ShapeIndex(*body, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0);
    hit.point = ToGlm(r.m_hitPointLocal);
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.normal = ToGlm(n);
    hit.distance = r.m_hitFraction * length;
    out.push_back(hit);
    return m_closestHitFraction;
  }
  std::uint32_t mask;
  bool triggers;
  float length;
  std::vector<PhysicsHit>& out;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject& probe, std::uint32_t mask, bool triggers, glm::vec3 normal,
                  std::vector<PhysicsHit>& out)
      : probe(probe), mask(mask), triggers(triggers), normal(normal), out(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, triggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0.0f) return 0;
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

void KeepFirstOfEachShape(std::vector<PhysicsHit>& hits) {
  std::unordered_set<std::uint64_t> seen;
  std::erase_if(hits, [&](const PhysicsHit& h) {
    const std::uint64_t key = (std::uint64_t{h.body->id()} << 32) | static_cast<std::uint32_t>(h.shapeIndex);
    return !seen.insert(key).second;
  });
}

}  // namespace

struct BulletWorld::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

BulletWorld::BulletWorld() : _impl(std::make_unique<Impl>()) {
  _layerMasks.fill(kAllLayers);
  _impl->world.getPairCache()->setOverlapFilterCallback(&_impl->filter);
  _impl->world.setGravity(ToBt(_gravity));
  _impl->world.setInternalTickCallback(&BulletWorld::PreTick, this, true);
  // Joints pull a stretched limb back within a few steps instead of Bullet's default 0.2 per step:
  // ragdoll parts are set moving at ball speed directly, which stretches chains hard.
  _impl->world.getSolverInfo().m_erp = kJointErp;
}

BulletWorld::~BulletWorld() {
  for (auto& joint : _joints) joint->Detach();
  _joints.clear();
  for (auto& [id, body] : _bodies) RemoveFromBullet(*body);
  _bodies.clear();
}

btDiscreteDynamicsWorld& BulletWorld::bullet() { return _impl->world; }

void BulletWorld::SetGravity(glm::vec3 g) {
  _gravity = g;
  _impl->world.setGravity(ToBt(g));
  for (auto& [id, body] : _bodies) {
    if (body->motion() == BodyMotion::Dynamic && body->useGravity()) body->_body->setGravity(ToBt(g));
  }
}

void BulletWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
  assert(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32 && "layers are 0..31");
  auto set = [&](int row, int column) {
    auto& mask = _layerMasks[static_cast<std::size_t>(row)];
    mask = collide ? (mask | (1u << column)) : (mask & ~(1u << column));
  };
  const bool before = LayersCollide(layerA, layerB);
  set(layerA, layerB);
  set(layerB, layerA);
  if (before != collide) RefilterAll();
}

bool BulletWorld::LayersCollide(int layerA, int layerB) const {
  return (_layerMasks[static_cast<std::size_t>(layerA)] & (1u << layerB)) != 0;
}

void BulletWorld::SetSolverIterations(int iterations) {
  _impl->world.getSolverInfo().m_numIterations = std::max(1, iterations);
}

void BulletWorld::RefilterAll() {
  for (auto& [id, body] : _bodies) body->Reinsert();
}

void BulletWorld::AddToBullet(PhysicsBody& body) {
  const int layer = body.layer();
  _impl->world.addRigidBody(body._body.get(), static_cast<int>(1u << layer),
                            static_cast<int>(_layerMasks[static_cast<std::size_t>(layer)]));
  body.ApplyActivation();
}

void BulletWorld::RemoveFromBullet(PhysicsBody& body) { _impl->world.removeRigidBody(body._body.get()); }

namespace {

float Volume(const ShapeSettings& s) {
  constexpr float kPi = 3.14159265f;
  switch (s.kind) {
    case ShapeKind::Box:
      return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeKind::Sphere:
      return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeKind::Capsule:
      return kPi * s.radius * s.radius * (s.height - 2.0f * s.radius) + 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeKind::TriangleMesh:
      return 0.0f;
  }
  return 0.0f;
}

float InnerRadius(const ShapeSettings& s) {
  switch (s.kind) {
    case ShapeKind::Box:
      return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
      return s.radius;
    case ShapeKind::TriangleMesh:
      return 0.0f;
  }
  return 0.0f;
}

// Clamps sizes Bullet cannot work with; warns once per body.
ShapeSettings Sanitised(ShapeSettings s, bool& warned) {
  constexpr float kMin = 0.001f;
  auto fix = [&](float& v) {
    if (!(v >= kMin)) {
      v = kMin;
      warned = true;
    }
  };
  fix(s.halfExtents.x);
  fix(s.halfExtents.y);
  fix(s.halfExtents.z);
  fix(s.radius);
  if (!(s.height >= 2.0f * s.radius)) {
    if (s.kind == ShapeKind::Capsule && s.height < 2.0f * s.radius - 1e-4f) warned = true;
    s.height = 2.0f * s.radius;
  }
  if (s.axis < 0 || s.axis > 2) {
    s.axis = 1;
    warned = true;
  }
  s.rotation = glm::normalize(s.rotation);
  return s;
}

}  // namespace

PhysicsBody* BulletWorld::CreateBody(const BodySettings& settings) {
  assert(!_stepping && "bodies are made between steps, not from inside one");
  if (settings.shapes.empty()) {
    Log::Error("Physics body without shapes was not created");
    return nullptr;
  }
  auto body = std::unique_ptr<PhysicsBody>(new PhysicsBody());
  body->_world = this;
  body->_id = _nextId++;
  body->_user = settings.user;
  body->_trigger = settings.isTrigger;
  body->_motion = settings.isTrigger ? BodyMotion::Kinematic : settings.motion;
  body->_layer = std::clamp(settings.layer, 0, 31);
  body->_mass = settings.mass;
  body->_useGravity = settings.useGravity;
  body->_continuous = settings.continuous;
  body->_allowSleep = settings.allowSleep;

  bool warned = false;
  if (body->_motion == BodyMotion::Dynamic && !(settings.mass > 0.0f)) {
    body->_mass = 1.0f;
    warned = true;
  }
  std::vector<ShapeSettings> shapes;
  for (const ShapeSettings& s : settings.shapes) {
    if (s.kind == ShapeKind::TriangleMesh) {
      const bool valid = s.mesh && !s.mesh->indices.empty() && s.mesh->indices.size() % 3 == 0 &&
                         std::all_of(s.mesh->indices.begin(), s.mesh->indices.end(),
                                     [&](std::uint32_t i) { return i < s.mesh->vertices.size(); });
      if (!valid) {
        Log::Warning("Physics mesh shape with missing or out-of-range triangles was left out");
        continue;
      }
      if (settings.shapes.size() > 1 || body->_motion != BodyMotion::Static || settings.isTrigger) {
        Log::Warning("A triangle mesh shape must be the only shape of a static body; it was left out");
        continue;
      }
    }
    shapes.push_back(Sanitised(s, warned));
  }
  if (warned) Log::Warning("Physics body settings out of range were clamped (mass above 0, sizes above 0.001)");
  if (shapes.empty()) {
    Log::Error("Physics body without usable shapes was not created");
    return nullptr;
  }

  auto makeShape = [&](const ShapeSettings& s) -> std::unique_ptr<btCollisionShape> {
    switch (s.kind) {
      case ShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
        box->setMargin(std::min(0.04f, 0.2f * InnerRadius(s)));
        return box;
      }
      case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
      case ShapeKind::Capsule: {
        const float cylinder = s.height - 2.0f * s.radius;
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
        return std::make_unique<btCapsuleShape>(s.radius, cylinder);
      }
      case ShapeKind::TriangleMesh: {
        auto array = std::make_shared<btTriangleIndexVertexArray>();
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(s.mesh->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
        part.m_numVertices = static_cast<int>(s.mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.mesh->vertices.data());
        part.m_vertexStride = sizeof(glm::vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        array->addIndexedMesh(part, PHY_INTEGER);
        body->_keepAlive.push_back(s.mesh);
        body->_keepAlive.push_back(array);
        return std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
      }
    }
    return nullptr;
  };

  body->_shapeCount = static_cast<int>(shapes.size());
  body->_ccdRadius = InnerRadius(shapes.front());
  if (shapes.size() == 1) {
    body->_shape = makeShape(shapes.front());
    body->_comOffset = std::make_unique<btTransform>(ToBt(shapes.front().center, shapes.front().rotation));
  } else {
    glm::vec3 com(0.0f);
    float total = 0.0f;
    for (const ShapeSettings& s : shapes) {
      const float v = std::max(Volume(s), 1e-9f);
      com += s.center * v;
      total += v;
      body->_ccdRadius = std::min(body->_ccdRadius, InnerRadius(s));
    }
    com /= total;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
    for (const ShapeSettings& s : shapes) {
      body->_children.push_back(makeShape(s));
      compound->addChildShape(ToBt(s.center - com, s.rotation), body->_children.back().get());
    }
    body->_shape = std::move(compound);
    body->_comOffset = std::make_unique<btTransform>(btQuaternion::getIdentity(), ToBt(com));
  }

  body->_comOffsetInverse = std::make_unique<btTransform>(body->_comOffset->inverse());
  body->_comAtOrigin = *body->_comOffset == btTransform::getIdentity();
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body->_shape.get());
  info.m_startWorldTransform = ToBt(settings.position, glm::normalize(settings.rotation)) * *body->_comOffset;
  info.m_friction = settings.friction;
  info.m_restitution = settings.restitution;
  info.m_linearDamping = std::clamp(settings.linearDamping, 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(settings.angularDamping, 0.0f, 1.0f);
  body->_body = std::make_unique<btRigidBody>(info);
  body->_body->setUserPointer(body.get());
  body->ApplyMassProperties();
  body->ApplyCcd();
  AddToBullet(*body);

  PhysicsBody* raw = body.get();
  _bodies.emplace(raw->_id, std::move(body));
  return raw;
}

void BulletWorld::DestroyBody(PhysicsBody* body) {
  assert(!_stepping && "bodies are destroyed between steps, not from inside one");
  if (!body) return;
  while (!body->_joints.empty()) body->_joints.back()->Detach();
  RemoveFromBullet(*body);
  _contacts.Forget(body->_id);
  _triggers.Forget(body->_id);
  // Events of the last step that name the body are gone with it.
  std::erase_if(_began, [body](const ContactEvent& e) { return e.a == body || e.b == body; });
  auto names = [body](const TriggerEvent& e) { return e.trigger == body || e.other == body; };
  std::erase_if(_stays, names);
  std::erase_if(_entered, names);
  std::erase_if(_exited, names);
  _bodies.erase(body->_id);
}

PhysicsJoint* BulletWorld::CreateJoint(const JointSettings& settings) {
  assert(!_stepping && "joints are made between steps, not from inside one");
  if (!settings.body || settings.body == settings.connected) {
    Log::Warning("Joint needs a body and a different connected body (or none, for the world)");
    return nullptr;
  }
  // The joint frame on `body`: X is the twist axis (cone-twist), Z the hinge axis, as Bullet wants.
  auto unit = [](glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
  };
  const glm::vec3 axis = unit(settings.axis, {0, 1, 0});
  glm::vec3 other = settings.swingAxis - axis * glm::dot(settings.swingAxis, axis);
  if (glm::length(other) < 1e-4f) {
    other = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    other -= axis * glm::dot(other, axis);
  }
  other = glm::normalize(other);
  btMatrix3x3 basis;
  if (settings.kind == JointKind::ConeTwist) {
    const glm::vec3 x = axis, z = other, y = glm::cross(z, x);
    basis.setValue(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  } else {
    const glm::vec3 z = axis, x = other, y = glm::cross(z, x);
    basis.setValue(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  }
  const btTransform ownerFrame(basis, ToBt(settings.anchor));
  btRigidBody& rbB = settings.body->bullet();
  const btTransform frameB = *settings.body->_comOffsetInverse * ownerFrame;
  const btTransform world = rbB.getWorldTransform() * frameB;
  btRigidBody& rbA = settings.connected ? settings.connected->bullet() : btTypedConstraint::getFixedBody();
  const btTransform frameA = settings.connected ? rbA.getWorldTransform().inverse() * world : world;

  auto joint = std::unique_ptr<PhysicsJoint>(new PhysicsJoint());
  joint->_world = this;
  joint->_settings = settings;
  if (settings.kind == JointKind::ConeTwist) {
    auto cone = std::make_unique<btConeTwistConstraint>(rbA, rbB, frameA, frameB);
    cone->setLimit(std::max(settings.swing1Limit, 0.0f), std::max(settings.swing2Limit, 0.0f),
                   std::max(settings.twistLimit, 0.0f));
    joint->_constraint = std::move(cone);
  } else {
    auto hinge = std::make_unique<btHingeConstraint>(rbA, rbB, frameA, frameB, false);
    // Bullet measures the hinge angle the other way round (left-handed about the axis).
    const float lower = std::min(settings.lowerLimit, settings.upperLimit);
    const float upper = std::max(settings.lowerLimit, settings.upperLimit);
    hinge->setLimit(-upper, -lower);
    joint->_constraint = std::move(hinge);
  }
  _impl->world.addConstraint(joint->_constraint.get(), !settings.enableCollision);
  settings.body->_joints.push_back(joint.get());
  if (settings.connected) settings.connected->_joints.push_back(joint.get());
  // A sleeping body would not notice its new joint.
  settings.body->WakeUp();
  if (settings.connected) settings.connected->WakeUp();
  _joints.push_back(std::move(joint));
  return _joints.back().get();
}

void BulletWorld::DestroyJoint(PhysicsJoint* joint) {
  assert(!_stepping && "joints are destroyed between steps, not from inside one");
  if (!joint) return;
  joint->Detach();
  std::erase_if(_joints, [joint](const std::unique_ptr<PhysicsJoint>& j) { return j.get() == joint; });
}

void BulletWorld::PreTick(btDynamicsWorld* world, float) {
  // The velocities as the step begins are what a contact found in this step meets; kinematic
  // bodies have just had theirs derived from their moves.
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* o = objects[i];
    if ((o->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) && !o->isKinematicObject()) continue;
    if (const btRigidBody* rb = btRigidBody::upcast(o)) BodyOf(rb)->_preStepVelocity = ToGlm(rb->getLinearVelocity());
  }
}

void BulletWorld::Step(float dt) {
  assert(!_stepping && "Step is not re-entrant");
  _began.clear();
  _points.clear();
  _stays.clear();
  _entered.clear();
  _exited.clear();
  if (!(dt > 0.0f)) return;
  _stepping = true;
  _impl->world.stepSimulation(dt, 0);
  _stepping = false;
  CollectEvents();
}

void BulletWorld::CollectEvents() {
  btCollisionDispatcher& dispatcher = _impl->dispatcher;
  _seenContacts.clear();
  _seenTriggers.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const PhysicsBody* a = BodyOf(m->getBody0());
    const PhysicsBody* b = BodyOf(m->getBody1());
    const std::uint64_t key = ContactTracker::Key(a->_id, b->_id);
    if (a->_trigger || b->_trigger) {
      for (int j = 0; j < count; ++j) {
        if (m->getContactPoint(j).getDistance() <= 0.0f) {
          _seenTriggers.push_back({key, static_cast<std::uint32_t>(i)});
          break;
        }
      }
      continue;
    }
    // Any point within Bullet's contact threshold: that is the step in which the solver meets the
    // contact, so the velocities from before the step are the impact's.
    _seenContacts.push_back({key, static_cast<std::uint32_t>(i)});
  }

  _beganSeen.clear();
  _endedKeys.clear();
  _contacts.Update(_seenContacts, _beganSeen, _endedKeys);
  // The observations of the pairs that began come sorted by pair, so each pair's run is one event.
  for (std::size_t first = 0, next = 0; first < _beganSeen.size(); first = next) {
    const std::uint64_t key = _beganSeen[first].key;
    next = first + 1;
    while (next < _beganSeen.size() && _beganSeen[next].key == key) ++next;
    const btPersistentManifold* m0 = dispatcher.getManifoldByIndexInternal(static_cast<int>(_beganSeen[first].payload));
    PhysicsBody* b0 = BodyOf(m0->getBody0());
    PhysicsBody* b1 = BodyOf(m0->getBody1());
    ContactEvent e;
    e.a = b0->_id < b1->_id ? b0 : b1;
    e.b = e.a == b0 ? b1 : b0;
    e.relativeVelocity = e.b->_preStepVelocity - e.a->_preStepVelocity;
    e.firstPoint = static_cast<std::uint32_t>(_points.size());
    for (std::size_t k = first; k < next; ++k) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(static_cast<int>(_beganSeen[k].payload));
      const bool aFirst = BodyOf(m->getBody0()) == e.a;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& cp = m->getContactPoint(j);
        ContactPointData p;
        p.point = ToGlm((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
        p.normal = ToGlm(aFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        p.separation = cp.getDistance();
        p.shapeA = ShapeIndex(*e.a, aFirst ? cp.m_index0 : cp.m_index1);
        p.shapeB = ShapeIndex(*e.b, aFirst ? cp.m_index1 : cp.m_index0);
        _points.push_back(p);
      }
    }
    e.pointCount = static_cast<std::uint32_t>(_points.size()) - e.firstPoint;
    _began.push_back(e);
  }

  _beganSeen.clear();
  _endedKeys.clear();
  _triggers.Update(_seenTriggers, _beganSeen, _endedKeys);
  // Stays once per pair (a compound body has a manifold per shape), in the order of the pairs.
  for (std::uint64_t key : _triggers.touching()) AddTriggerEvent(key, _stays);
  for (std::size_t i = 0; i < _beganSeen.size(); ++i) {
    if (i == 0 || _beganSeen[i].key != _beganSeen[i - 1].key) AddTriggerEvent(_beganSeen[i].key, _entered);
  }
  for (std::uint64_t key : _endedKeys) AddTriggerEvent(key, _exited);
}

void BulletWorld::AddTriggerEvent(std::uint64_t key, std::vector<TriggerEvent>& to) const {
  auto x = _bodies.find(ContactTracker::First(key));
  auto y = _bodies.find(ContactTracker::Second(key));
  if (x == _bodies.end() || y == _bodies.end()) return;
  PhysicsBody* p = x->second.get();
  PhysicsBody* q = y->second.get();
  to.push_back(p->_trigger ? TriggerEvent{p, q} : TriggerEvent{q, p});
}

bool BulletWorld::AreTouching(const PhysicsBody& a, const PhysicsBody& b) const {
  const std::uint64_t key = ContactTracker::Key(a.id(), b.id());
  return _contacts.IsTouching(key) || _triggers.IsTouching(key);
}

namespace {

// How far a query may need to go from `origin` to reach every body: "no length limit" without
// sweeping to infinity, which Bullet's sweep cannot do precisely.
float Reach(const btDbvtBroadphase& broadphase, glm::vec3 origin) {
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  const glm::vec3 far = glm::max(glm::abs(origin - ToGlm(lo)), glm::abs(origin - ToGlm(hi)));
  return glm::length(far) + 1.0f;
}

}  // namespace

std::optional<PhysicsHit> BulletWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                               std::uint32_t layerMask, bool hitTriggers) const {
  const float len = glm::length(direction);
  if (!(len > 1e-6f) || !(maxDistance > 0.0f)) return std::nullopt;
  const glm::vec3 dir = direction / len;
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
  hit.distance = cb.m_closestHitFraction * distance;
  return hit;
}

std::vector<PhysicsHit> BulletWorld::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                                   bool hitTriggers) const {
  std::vector<PhysicsHit> hits;
  if (!(radius > 0.0f)) return hits;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb(probe, layerMask, hitTriggers, glm::vec3(0.0f), hits);
  _impl->world.contactTest(&probe, cb);
  KeepFirstOfEachShape(hits);
  return hits;
}

std::vector<PhysicsHit> BulletWorld::SphereSweepAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, std::uint32_t layerMask, bool hitTriggers) const {
  std::vector<PhysicsHit> hits;
  if (!(radius > 0.0f)) return hits;
  const float len = glm::length(direction);
  const glm::vec3 dir = len > 1e-6f ? direction / len : glm::vec3(0.0f);

  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
  OverlapCallback overlap(probe, layerMask, hitTriggers, -dir, hits);
  _impl->world.contactTest(&probe, overlap);

  const float distance = std::min(std::max(maxDistance, 0.0f), Reach(_impl->broadphase, origin) + radius);
  if (len > 1e-6f && distance > 0.0f) {
    std::vector<PhysicsHit> swept;
    SweepCallback cb(layerMask, hitTriggers, distance, swept);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * distance));
    _impl->world.convexSweepTest(&sphere, from, to, cb);
    std::stable_sort(swept.begin(), swept.end(),
                     [](const PhysicsHit& x, const PhysicsHit& y) { return x.distance < y.distance; });
    hits.insert(hits.end(), swept.begin(), swept.end());
  }
  KeepFirstOfEachShape(hits);
  return hits;
}

}  // namespace engine
