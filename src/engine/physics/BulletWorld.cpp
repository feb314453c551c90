/*
 * Owns the bodies and joints of a Bullet world and turns the contact manifolds of each step into
 * contact and trigger events. CreateBody checks the settings, builds the shape and the rigid body,
 * then inserts it with its layer's bits, which PairFilter reads for each candidate pair. Step
 * clears the old events and runs Bullet, with PreTick saving velocities before the solver changes
 * them; CollectEvents then has two trackers tell which pairs began or ended. Bodies and joints
 * can't be made or destroyed while _stepping is set, and joints must come off before the bodies
 * they hold.
 */
#include "engine/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/detail/BulletWorldInternal.h"

namespace engine {

namespace {

constexpr float kJointErp = 0.6f;
// Bodies with either flag are not moved by the solver, so a pair of them has nothing to resolve.
constexpr int kFixedFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;

// With this flag Bullet still finds contacts but applies no push, which is what a trigger needs.
bool IsTrigger(const btCollisionObject& o) {
  return (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace

// The layer matrix (carried in the proxies' group and mask), and no pair that can never matter.
bool bullet::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Both sides must accept each other.
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
  if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const bool t0 = IsTrigger(*o0);
  const bool t1 = IsTrigger(*o1);
  // Two triggers never pair, so in each trigger event exactly one of the two bodies is the
  // trigger.
  if (t0 && t1) return false;
  if (t0 || t1) {
    const btCollisionObject* other = t0 ? o1 : o0;
    // A trigger notices moving bodies, kinematic ones included, but not level geometry. The
    // kinematic test stands first so that a body carrying both flags still counts.
    return other->isKinematicObject() || !other->isStaticObject();
  }
  return !((o0->getCollisionFlags() & kFixedFlags) && (o1->getCollisionFlags() & kFixedFlags));
}

// A raw index means a child only in a compound: 2 stays 2 for a body of three shapes. For a body
// with one shape it may be a triangle number such as 57, or -1, and both become 0.
int bullet::ShapeIndex(const PhysicsBody& body, int raw) {
  return (body.shapeCount() > 1 && raw >= 0 && raw < body.shapeCount()) ? raw : 0;
}

BulletWorld::BulletWorld() : _impl(std::make_unique<Impl>()) {
  _layerMasks.fill(kAllLayers);
  _impl->world.getPairCache()->setOverlapFilterCallback(&_impl->filter);
  _impl->world.setGravity(ToBt(_gravity));
  // The last argument asks for the call before each internal step instead of after it, while
  // velocities are still those from before any impact.
  _impl->world.setInternalTickCallback(&BulletWorld::PreTick, this, true);
  // Joints pull a stretched limb back within a few steps instead of Bullet's default 0.2 per step:
  // ragdoll parts are set moving at ball speed directly, which stretches chains hard.
  _impl->world.getSolverInfo().m_erp = kJointErp;
}

// Constraints refer to the rigid bodies at their ends, so every joint is detached before the first
// body leaves. Both lists are emptied here while Bullet's world still exists.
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
  // Bullet keeps gravity per body and its own setGravity passes a new value only to bodies that
  // are awake, so sleeping ones get it here. They are not woken by it.
  for (auto& [id, body] : _bodies) {
    if (body->motion() == BodyMotion::Dynamic && body->useGravity()) body->_body->setGravity(ToBt(g));
  }
}

// Keeps the matrix symmetric by writing both rows. Switching off layers 2 and 5 clears bit 5 in
// row 2 and bit 2 in row 5.
void BulletWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
  if (!ValidLayers(layerA, layerB)) return;
  auto set = [&](int row, int column) {
    auto& mask = _layerMasks[static_cast<std::size_t>(row)];
    mask = collide ? (mask | (1u << column)) : (mask & ~(1u << column));
  };
  // Read before the rows change; reinserting every body is costly and is done only for a real
  // change.
  const bool before = LayersCollide(layerA, layerB);
  set(layerA, layerB);
  set(layerB, layerA);
  if (before != collide) RefilterAll();
}

bool BulletWorld::LayersCollide(int layerA, int layerB) const {
  if (!ValidLayers(layerA, layerB)) return false;
  return (_layerMasks[static_cast<std::size_t>(layerA)] & (1u << layerB)) != 0;
}

// An invalid layer gives 0, a mask that collides with nothing.
std::uint32_t BulletWorld::LayerMask(int layer) const {
  if (!ValidLayers(layer, layer)) return 0;
  return _layerMasks[static_cast<std::size_t>(layer)];
}

// A bad layer is a caller's mistake, but one that must not write past the matrix in a release
// build: it is logged and the call does nothing.
bool BulletWorld::ValidLayers(int layerA, int layerB) {
  const auto valid = [](int layer) { return layer >= 0 && layer < kLayerCount; };
  if (valid(layerA) && valid(layerB)) return true;
  Log::Error("Physics layers are 0.." + std::to_string(kLayerCount - 1) + "; layer " +
             std::to_string(valid(layerA) ? layerB : layerA) + " was ignored");
  return false;
}

// Bullet's world is walked while it steps: a body or joint added or removed then would pull it
// apart under the step. As Bullet itself would, the world refuses, logs it and goes on.
bool BulletWorld::Locked(std::string_view call) const {
  if (!_stepping) return false;
  Log::Error("Physics world is stepping: " + std::string(call) + " from inside the step was ignored");
  return true;
}

// At least one iteration, or the solver would leave contacts and joints unresolved.
void BulletWorld::SetSolverIterations(int iterations) {
  _impl->world.getSolverInfo().m_numIterations = std::max(1, iterations);
}

// Bullet copies group and mask into the proxy when a body is added, so a changed matrix reaches
// existing bodies only by inserting them again.
void BulletWorld::RefilterAll() {
  for (auto& [id, body] : _bodies) body->Reinsert();
}

// The group is the layer's single bit and the mask is its row of the matrix: layer 4 goes in as
// group 16.
void BulletWorld::AddToBullet(PhysicsBody& body) {
  const int layer = body.layer();
  _impl->world.addRigidBody(body._body.get(), static_cast<int>(1u << layer),
                            static_cast<int>(_layerMasks[static_cast<std::size_t>(layer)]));
  // Has to follow the insertion, because addRigidBody itself puts static bodies to sleep.
  body.ApplyActivation();
}

void BulletWorld::RemoveFromBullet(PhysicsBody& body) { _impl->world.removeRigidBody(body._body.get()); }

// Returns null during a step, without shapes, or when none of them is usable. Otherwise the world
// owns the body and the pointer stays good until DestroyBody or the end of the world.
PhysicsBody* BulletWorld::CreateBody(const BodySettings& settings) {
  if (Locked("CreateBody")) return nullptr;
  if (settings.shapes.empty()) {
    Log::Error("Physics body without shapes was not created");
    return nullptr;
  }
  bool warned = false;
  std::unique_ptr<PhysicsBody> body = NewBody(settings, warned);
  // Uses the motion NewBody settled on, not the one asked for. Both calls share the warned flag,
  // so a body with several bad values logs one line.
  const std::vector<ShapeSettings> shapes = bullet::UsableShapes(settings, body->_motion, warned);
  if (warned) Log::Warning("Physics body settings out of range were clamped (mass above 0, sizes above 0.001)");
  if (shapes.empty()) {
    Log::Error("Physics body without usable shapes was not created");
    return nullptr;
  }
  BuildRigidBody(*body, settings, shapes);
  AddToBullet(*body);

  // Taken before the move, which leaves `body` empty.
  PhysicsBody* raw = body.get();
  _bodies.emplace(raw->_id, std::move(body));
  return raw;
}

std::unique_ptr<PhysicsBody> BulletWorld::NewBody(const BodySettings& settings, bool& warned) {
  auto body = std::unique_ptr<PhysicsBody>(new PhysicsBody());
  body->_world = this;
  // The id is used up even if the body is refused later, so ids can have gaps.
  body->_id = _nextId++;
  body->_user = settings.user;
  body->_trigger = settings.isTrigger;
  // A trigger follows its owner whatever motion was asked for.
  body->_motion = settings.isTrigger ? BodyMotion::Kinematic : settings.motion;
  // Clamped without a warning: layer 40 becomes 31. AddToBullet shifts by this value and indexes
  // the matrix with it, so it must stay in 0..31.
  body->_layer = std::clamp(settings.layer, 0, 31);
  body->_mass = settings.mass;
  body->_useGravity = settings.useGravity;
  body->_continuous = settings.continuous;
  body->_allowSleep = settings.allowSleep;
  // Also catches NaN. Other motions keep the given mass, as it has no meaning for them.
  if (body->_motion == BodyMotion::Dynamic && !(settings.mass > 0.0f)) {
    body->_mass = 1.0f;
    warned = true;
  }
  return body;
}

// Fills in the body from its shapes outwards. The shape must be stored in the body before the
// rigid body is made, because Bullet keeps only a raw pointer to it.
void BulletWorld::BuildRigidBody(PhysicsBody& body, const BodySettings& settings,
                                 const std::vector<ShapeSettings>& shapes) {
  bullet::BodyShape built = bullet::BuildCompound(shapes, body._keepAlive);
  body._shapeCount = static_cast<int>(shapes.size());
  body._ccdRadius = built.ccdRadius;
  body._shape = std::move(built.shape);
  body._children = std::move(built.children);
  body._comOffset = std::make_unique<btTransform>(built.comOffset);
  body._comOffsetInverse = std::make_unique<btTransform>(body._comOffset->inverse());
  body._comAtOrigin = *body._comOffset == btTransform::getIdentity();

  // Zero mass makes Bullet start with a static object, and there is no motion state. Mass and
  // continuous collision are left to the two calls at the end, which need _body to exist.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body._shape.get());
  // Bullet's transform is that of the centre of mass, not of the owner: an owner at x = 10 without
  // rotation and an offset of 3 put the rigid body at 13.
  info.m_startWorldTransform = ToBt(settings.position, glm::normalize(settings.rotation)) * *body._comOffset;
  info.m_friction = settings.friction;
  info.m_restitution = settings.restitution;
  info.m_linearDamping = std::clamp(settings.linearDamping, 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(settings.angularDamping, 0.0f, 1.0f);
  body._body = std::make_unique<btRigidBody>(info);
  // The way back from Bullet's objects to the body. The body sits behind a unique_ptr, so its
  // address holds when it moves into the map.
  body._body->setUserPointer(&body);
  body.ApplyMassProperties();
  body.ApplyCcd();
}

void BulletWorld::DestroyBody(PhysicsBody* body) {
  // Destroying null does nothing. The body's joints are detached next but stay in _joints, so
  // their pointers remain usable until DestroyJoint.
  if (Locked("DestroyBody") || !body) return;
  while (!body->_joints.empty()) body->_joints.back()->Detach();
  RemoveFromBullet(*body);
  // The trackers remember pairs by id across steps, so the body's pairs have to be dropped as
  // well.
  _contacts.Forget(body->_id);
  _triggers.Forget(body->_id);
  // Events of the last step that name the body are gone with it.
  std::erase_if(_began, [body](const ContactEvent& e) { return e.a == body || e.b == body; });
  auto names = [body](const TriggerEvent& e) { return e.trigger == body || e.other == body; };
  std::erase_if(_stays, names);
  std::erase_if(_entered, names);
  std::erase_if(_exited, names);
  // Comes last because it frees the body that the lines above still use.
  _bodies.erase(body->_id);
}

// Builds one joint frame from the settings of `body`, carries it through the world into the
// connected body, and so makes both ends coincide in the pose the bodies have now. That pose is
// the joint's rest position. Returns null during a step or for an unusable pair.
PhysicsJoint* BulletWorld::CreateJoint(const JointSettings& settings) {
  if (Locked("CreateJoint")) return nullptr;
  if (!settings.body || settings.body == settings.connected) {
    Log::Warning("Joint needs a body and a different connected body (or none, for the world)");
    return nullptr;
  }
  // The joint frame on `body`: X is the twist axis (cone-twist), Z the hinge axis, as Bullet wants.
  auto unit = [](glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
  };
  // An axis of no length falls back to Y.
  const glm::vec3 axis = unit(settings.axis, {0, 1, 0});
  // Removes the part of the swing axis that lies along the main axis: with axis (0, 1, 0), a swing
  // axis of (1, 1, 0) becomes (1, 0, 0).
  glm::vec3 other = settings.swingAxis - axis * glm::dot(settings.swingAxis, axis);
  if (glm::length(other) < 1e-4f) {
    // The swing axis is missing or parallel. X serves unless the main axis is nearly X itself, in
    // which case Y is far enough from it to leave a usable remainder.
    other = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    other -= axis * glm::dot(other, axis);
  }
  other = glm::normalize(other);
  btMatrix3x3 basis;
  if (settings.kind == JointKind::ConeTwist) {
    const glm::vec3 x = axis, z = other, y = glm::cross(z, x);
    // setValue takes rows, so the three axes are spread out here as the columns of the matrix. The
    // cross product keeps the frame right-handed.
    basis.setValue(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  } else {
    const glm::vec3 z = axis, x = other, y = glm::cross(z, x);
    basis.setValue(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  }
  const btTransform ownerFrame(basis, ToBt(settings.anchor));
  btRigidBody& rbB = settings.body->bullet();
  // The anchor is relative to the owner's origin, but Bullet wants it relative to the centre of
  // mass, so the offset is undone.
  const btTransform frameB = *settings.body->_comOffsetInverse * ownerFrame;
  const btTransform world = rbB.getWorldTransform() * frameB;
  // Without a connected body the joint is tied to Bullet's shared immovable body, which sits at
  // the world's origin; its frame is then the world frame itself.
  btRigidBody& rbA = settings.connected ? settings.connected->bullet() : btTypedConstraint::getFixedBody();
  const btTransform frameA = settings.connected ? rbA.getWorldTransform().inverse() * world : world;

  auto joint = std::unique_ptr<PhysicsJoint>(new PhysicsJoint());
  joint->_world = this;
  joint->_settings = settings;
  if (settings.kind == JointKind::ConeTwist) {
    // The connected body is Bullet's A and `body` is its B. The frames must keep the same order.
    auto cone = std::make_unique<btConeTwistConstraint>(rbA, rbB, frameA, frameB);
    cone->setLimit(std::max(settings.swing1Limit, 0.0f), std::max(settings.swing2Limit, 0.0f),
                   std::max(settings.twistLimit, 0.0f));
    joint->_constraint = std::move(cone);
  } else {
    auto hinge = std::make_unique<btHingeConstraint>(rbA, rbB, frameA, frameB, false);
    // Bullet measures the hinge angle the other way round (left-handed about the axis).
    const float lower = std::min(settings.lowerLimit, settings.upperLimit);
    const float upper = std::max(settings.lowerLimit, settings.upperLimit);
    // Mirrors the range, so the ends change places as well as signs: -0.5..1.5 is passed as
    // -1.5..0.5.
    hinge->setLimit(-upper, -lower);
    joint->_constraint = std::move(hinge);
  }
  // Bullet's flag means the opposite, to disable collisions between the linked bodies, hence the
  // negation.
  _impl->world.addConstraint(joint->_constraint.get(), !settings.enableCollision);
  // Both bodies list the joint, so DestroyBody can detach it from either end.
  settings.body->_joints.push_back(joint.get());
  if (settings.connected) settings.connected->_joints.push_back(joint.get());
  // A sleeping body would not notice its new joint.
  settings.body->WakeUp();
  if (settings.connected) settings.connected->WakeUp();
  _joints.push_back(std::move(joint));
  return _joints.back().get();
}

void BulletWorld::DestroyJoint(PhysicsJoint* joint) {
  if (Locked("DestroyJoint") || !joint) return;
  // The constraint must leave Bullet's world before the erase below frees it.
  joint->Detach();
  std::erase_if(_joints, [joint](const std::unique_ptr<PhysicsJoint>& j) { return j.get() == joint; });
}

void BulletWorld::PreTick(btDynamicsWorld* world, float) {
  // The velocities as the step begins are what a contact found in this step meets; kinematic
  // bodies have just had theirs derived from their moves.
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* o = objects[i];
    // Plain static bodies are skipped. Kinematic ones are kept, because their motion counts
    // towards an impact.
    if ((o->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) && !o->isKinematicObject()) continue;
    if (const btRigidBody* rb = btRigidBody::upcast(o)) BodyOf(rb)->_preStepVelocity = ToGlm(rb->getLinearVelocity());
  }
}

// Clears the events before looking at dt, so a step of zero, negative or NaN time does nothing but
// leave the lists empty.
void BulletWorld::Step(float dt) {
  if (Locked("Step")) return;
  _began.clear();
  _points.clear();
  _stays.clear();
  _entered.clear();
  _exited.clear();
  if (!(dt > 0.0f)) return;
  _stepping = true;
  // With 0 substeps Bullet advances once by exactly dt, without interpolation. PreTick therefore
  // runs once per Step, and the saved velocities belong to the contacts collected afterwards.
  _impl->world.stepSimulation(dt, 0);
  _stepping = false;
  CollectEvents();
}

// Reads the manifolds Bullet left after the step. Each touching manifold is noted as its pair's
// key plus the manifold's index, and an index stays meaningful only until the manifolds change, so
// everything is read out here.
void BulletWorld::CollectEvents() {
  btCollisionDispatcher& dispatcher = _impl->dispatcher;
  _seenContacts.clear();
  _seenTriggers.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    // Bullet keeps a manifold while the bounds overlap, even when nothing is in contact.
    if (count == 0) continue;
    const PhysicsBody* a = BodyOf(m->getBody0());
    const PhysicsBody* b = BodyOf(m->getBody1());
    const std::uint64_t key = ContactTracker::Key(a->_id, b->_id);
    if (a->_trigger || b->_trigger) {
      for (int j = 0; j < count; ++j) {
        // Bullet keeps points that are still a little apart. For a trigger these are not an
        // overlap, so one point at or below 0 is required, and one is enough.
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
    // Keys 7, 7, 9 make two events: the first covers entries 0 and 1, the second entry 2.
    next = first + 1;
    while (next < _beganSeen.size() && _beganSeen[next].key == key) ++next;
    const btPersistentManifold* m0 = dispatcher.getManifoldByIndexInternal(static_cast<int>(_beganSeen[first].payload));
    PhysicsBody* b0 = BodyOf(m0->getBody0());
    PhysicsBody* b1 = BodyOf(m0->getBody1());
    ContactEvent e;
    // The lower id is always a, so an event doesn't depend on the order in which Bullet stored the
    // two bodies.
    e.a = b0->_id < b1->_id ? b0 : b1;
    e.b = e.a == b0 ? b1 : b0;
    // Velocity of b as seen from a: if a moved at (5, 0, 0) towards a resting b, this is (-5, 0,
    // 0). Spin is not included.
    e.relativeVelocity = e.b->_preStepVelocity - e.a->_preStepVelocity;
    // All events share one point list and hold a range in it. Indices stay right when the vector
    // grows, where pointers would not.
    e.firstPoint = static_cast<std::uint32_t>(_points.size());
    for (std::size_t k = first; k < next; ++k) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(static_cast<int>(_beganSeen[k].payload));
      // Checked for each manifold, since the manifolds of one pair need not store the bodies in
      // the same order.
      const bool aFirst = BodyOf(m->getBody0()) == e.a;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& cp = m->getContactPoint(j);
        ContactPointData p;
        p.point = ToGlm((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from its B towards its A. Turning it when the order is swapped
        // makes it point from e.b to e.a in each case.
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

  // Both trackers use the same scratch lists, so the contact results must be gone before the
  // trigger pass.
  _beganSeen.clear();
  _endedKeys.clear();
  _triggers.Update(_seenTriggers, _beganSeen, _endedKeys);
  // Stays once per pair (a compound body has a manifold per shape), in the order of the pairs.
  for (std::uint64_t key : _triggers.touching()) AddTriggerEvent(key, _stays);
  // A compound can start several overlaps at once. Equal keys stand side by side, so comparing
  // with the previous one gives a single enter event per pair.
  for (std::size_t i = 0; i < _beganSeen.size(); ++i) {
    if (i == 0 || _beganSeen[i].key != _beganSeen[i - 1].key) AddTriggerEvent(_beganSeen[i].key, _entered);
  }
  for (std::uint64_t key : _endedKeys) AddTriggerEvent(key, _exited);
}

// Keys hold ids, not pointers, so a pair whose body has been destroyed is simply not found and
// adds nothing.
void BulletWorld::AddTriggerEvent(std::uint64_t key, std::vector<TriggerEvent>& to) const {
  auto x = _bodies.find(ContactTracker::First(key));
  auto y = _bodies.find(ContactTracker::Second(key));
  if (x == _bodies.end() || y == _bodies.end()) return;
  PhysicsBody* p = x->second.get();
  PhysicsBody* q = y->second.get();
  // Puts the trigger first whichever id is lower. PairFilter lets no two triggers pair, so testing
  // one side is enough.
  to.push_back(p->_trigger ? TriggerEvent{p, q} : TriggerEvent{q, p});
}

// Answers from the trackers as the last step left them, for solid contacts and trigger overlaps
// alike; moving a body doesn't change the answer until the next step.
bool BulletWorld::AreTouching(const PhysicsBody& a, const PhysicsBody& b) const {
  const std::uint64_t key = ContactTracker::Key(a.id(), b.id());
  return _contacts.IsTouching(key) || _triggers.IsTouching(key);
}

}  // namespace engine
