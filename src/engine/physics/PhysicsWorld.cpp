/*
 * Ties scene objects to simulated bodies. The Rigidbody and the solid colliders of one object
 * share a BodyBinding, while each trigger collider gets its own. Adding a component only marks its
 * binding dirty; the body is built by the next step or query. A fixed step builds what is pending,
 * copies changed transforms into the bodies, simulates, collects events, calls the objects back
 * and writes dynamic poses to the transforms. Each copy, in either direction, is remembered in the
 * binding, so the next sync can tell an outside change from the simulation's own.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A kinematic body moved further than this in one step was placed, not animated.
constexpr float kTeleportDistance = 1.0f;

// Turns a decay rate per second into the fraction of velocity lost in one second, which is what
// Bullet's damping means. A rate of 1 gives 1 - e^-1, about 0.63; a negative rate counts as 0.
float Damping(float rate) { return 1.0f - std::exp(-std::max(rate, 0.0f)); }

// Compares the lengths of the three axis columns, which a pure rotation leaves alone. The
// tolerance grows with scales above 1: at length 100 a difference up to 0.001 passes as equal.
bool ScaleChanged(const glm::mat4& a, const glm::mat4& b) {
  for (int i = 0; i < 3; ++i) {
    const float la = glm::length(glm::vec3(a[i]));
    const float lb = glm::length(glm::vec3(b[i]));
    if (std::abs(la - lb) > 1e-5f * std::max(1.0f, lb)) return true;
  }
  return false;
}

void Remember(BodyBinding& b, const Transform& t) {
  b.syncedParent = t.parent();
  b.syncedPosition = t.localPosition();
  b.syncedRotation = t.localRotation();
  b.syncedScale = t.localScale();
  // Without a parent the old matrix stays behind unread, since Moved and Rescaled look at
  // syncedParent first.
  if (b.syncedParent) b.synced = b.syncedParent->localToWorldMatrix();
}

bool Moved(const BodyBinding& b, const Transform& t) {
  // Comes first so that the last line reads only a parent the transform still has.
  if (t.parent() != b.syncedParent) return true;
  if (t.localPosition() != b.syncedPosition || t.localRotation() != b.syncedRotation || t.localScale() != b.syncedScale)
    return true;
  // The parent's world matrix also carries the moves of everything above it, so one comparison
  // covers the whole chain.
  return b.syncedParent && b.syncedParent->localToWorldMatrix() != b.synced;
}

// Only asked after Moved said yes; a new parent counts as a new scale.
bool Rescaled(const BodyBinding& b, const Transform& t) {
  if (t.parent() != b.syncedParent) return true;
  if (!b.syncedParent) {
    const glm::vec3 d = glm::abs(t.localScale() - b.syncedScale);
    return std::max({d.x, d.y, d.z}) > 1e-5f * std::max(1.0f, glm::length(b.syncedScale));
  }
  // The world matrix the body was made for, rebuilt from its factors (within the tolerance of
  // the comparison, the one the transform had): a turn under a parent scaled unevenly rescales.
  const glm::mat4 before = b.synced * glm::mat4_cast(b.syncedRotation) * glm::scale(glm::mat4(1.0f), b.syncedScale);
  // With a parent scaled (2, 1, 1), a child turned from 0 to 90 degrees about z has its x column
  // shrink from length 2 to 1, so it counts as rescaled. The local position is left out because
  // only the first three columns are compared.
  return ScaleChanged(t.localToWorldMatrix(), before);
}

int Depth(const GameObject& o) {
  int depth = 0;
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) ++depth;
  return depth;
}

}  // namespace

// Bullet's own default is 10; more iterations bring joints and stacks closer to a solution at a
// higher cost per step.
PhysicsWorld::PhysicsWorld() { _world.SetSolverIterations(20); }

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the subsystem (the engine clears subsystems last, but tests and tools
  // may not): they must not reach into it afterwards.
  for (auto& b : _bindings) {
    for (Collider* c : b->colliders) c->_binding = nullptr;
    if (b->rigidbody) b->rigidbody->_binding = nullptr;
  }
  for (Joint* j : _joints) {
    j->_joint = nullptr;
    j->_registered = false;
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warning("Layers are 0 to 31; the collision matrix was left unchanged");
    return;
  }
  // The matrix below stores "collide", the callers speak of "ignore", so the flag is inverted here
  // and again on reading.
  _world.SetLayersCollide(layerA, layerB, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !_world.LayersCollide(layerA, layerB);
}

// --- registration

BodyBinding& PhysicsWorld::SolidBinding(GameObject& object) {
  auto it = _solids.find(&object);
  if (it != _solids.end()) return *it->second;
  auto binding = std::make_unique<BodyBinding>();
  binding->object = &object;
  // Taken before the move: the unique_ptr changes hands but the binding stays at its address,
  // which the map, the components and the body's user pointer rely on.
  BodyBinding& ref = *binding;
  _solids.emplace(&object, &ref);
  Track(std::move(binding));
  return ref;
}

void PhysicsWorld::Track(std::unique_ptr<BodyBinding> binding) {
  // The index must equal the slot in _bindings, as Untrack uses it to remove a binding without
  // searching.
  binding->index = _bindings.size();
  _bindings.push_back(std::move(binding));
  _orderDirty = true;
}

void PhysicsWorld::Untrack(BodyBinding& b) {
  if (b.body) _world.DestroyBody(b.body);
  b.body = nullptr;
  // Both lists hold raw pointers, so b must leave them before it is freed. Removal keeps
  // _writeOrder sorted.
  std::erase(_dirty, &b);
  std::erase(_writeOrder, &b);
  // Trigger bindings are never in _solids; erasing by object for one of them would drop the
  // object's solid binding.
  if (!b.trigger) _solids.erase(b.object);
  const std::size_t index = b.index;
  if (index + 1 != _bindings.size()) {
    // The last binding fills the gap. With five bindings and index 1, the one in slot 4 moves to
    // slot 1 and takes index 1, and b ends up last.
    std::swap(_bindings[index], _bindings.back());
    _bindings[index]->index = index;
  }
  _bindings.pop_back();  // frees b
}

void PhysicsWorld::MarkDirty(BodyBinding& b) {
  // The flag alone does not prove that the list holds b, so the list is searched before relying on
  // it.
  if (b.dirty) {
    if (std::find(_dirty.begin(), _dirty.end(), &b) == _dirty.end()) _dirty.push_back(&b);
    return;
  }
  b.dirty = true;
  // May add a second entry when Ensure has built b since the first mark. That costs nothing, as
  // BuildPending checks the flag before each build.
  _dirty.push_back(&b);
}

void PhysicsWorld::DropIfEmpty(BodyBinding& b) {
  // The body goes even if the binding lives on, so callers mark it dirty first; otherwise the
  // remaining colliders would get no new body. Afterwards b may be freed and must not be used.
  if (b.body) {
    _world.DestroyBody(b.body);
    b.body = nullptr;
  }
  if (b.colliders.empty() && !b.rigidbody) Untrack(b);
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c._binding) return;
  // A trigger gets a binding and body of its own, so an event on that body names exactly this
  // collider and no Rigidbody on the object can make it dynamic.
  if (c.isTrigger) {
    auto binding = std::make_unique<BodyBinding>();
    binding->object = &c.gameObject();
    binding->trigger = true;
    binding->colliders.push_back(&c);
    c._binding = binding.get();
    BodyBinding& ref = *binding;
    Track(std::move(binding));
    MarkDirty(ref);
    return;
  }
  BodyBinding& b = SolidBinding(c.gameObject());
  b.colliders.push_back(&c);
  c._binding = &b;
  MarkDirty(b);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  BodyBinding* b = c._binding;
  if (!b) return;
  c._binding = nullptr;
  std::erase(b->colliders, &c);
  MarkDirty(*b);
  // The body goes now, so nothing (a query, an event) can name the collider any more.
  DropIfEmpty(*b);
}

void PhysicsWorld::AddRigidbody(Rigidbody& r) {
  if (r._binding) return;
  BodyBinding& b = SolidBinding(r.gameObject());
  // The extra Rigidbody keeps a null _binding, so RemoveRigidbody later returns at once and leaves
  // the first one in place.
  if (b.rigidbody) {
    Log::Warning("An object has more than one Rigidbody; only the first is used: " + r.gameObject().name());
    return;
  }
  b.rigidbody = &r;
  r._binding = &b;
  MarkDirty(b);
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& r) {
  BodyBinding* b = r._binding;
  if (!b) return;
  r._binding = nullptr;
  // If colliders remain, the next build finds no Rigidbody and makes them a static body.
  b->rigidbody = nullptr;
  MarkDirty(*b);
  DropIfEmpty(*b);
}

// Only enlists the joint. BuildPending creates the constraint, because it needs the bodies at its
// ends to exist first.
void PhysicsWorld::AddJoint(Joint& j) {
  if (j._registered) return;
  j._registered = true;
  _joints.push_back(&j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
  if (!j._registered) return;
  j._registered = false;
  std::erase(_joints, &j);
  if (j._joint) _world.DestroyJoint(j._joint);
  j._joint = nullptr;
}

// --- bodies

PhysicsBody* PhysicsWorld::Ensure(BodyBinding& b) {
  if (b.dirty) Build(b);
  return b.body;
}

void PhysicsWorld::Build(BodyBinding& b) {
  b.dirty = false;
  glm::vec3 velocity(0.0f), spin(0.0f);
  // Velocity is carried over only from a dynamic body to a dynamic body, so adding a collider to a
  // falling object does not stop it in the air.
  bool carry = false;
  if (b.body) {
    carry = b.body->motion() == BodyMotion::Dynamic;
    velocity = b.body->linearVelocity();
    spin = b.body->angularVelocity();
    _world.DestroyBody(b.body);
    b.body = nullptr;
  }
  // A Rigidbody without colliders has no body. The dirty flag is already cleared, so nothing is
  // tried again until the next mark.
  if (b.colliders.empty()) return;
  const Transform& t = b.object->transform();
  const glm::vec3 scale = t.lossyScale();
  BodySettings s;
  s.position = t.position();
  s.rotation = t.rotation();
  // Shapes go in the order of the colliders, and ColliderOf depends on that to turn a shape index
  // back into a collider.
  for (const Collider* c : b.colliders) s.shapes.push_back(c->Shape(scale));
  s.isTrigger = b.trigger;
  s.friction = b.colliders.front()->friction;
  s.restitution = b.colliders.front()->bounciness;
  s.layer = b.object->layer();
  // Events and queries find their way back through this pointer, so it must stay a BodyBinding,
  // the type it is cast to there.
  s.user = &b;
  if (const Rigidbody* r = b.rigidbody; r && !b.trigger) {
    s.motion = r->isKinematic ? BodyMotion::Kinematic : BodyMotion::Dynamic;
    s.mass = r->mass;
    s.linearDamping = Damping(r->drag);
    s.angularDamping = Damping(r->angularDrag);
    s.useGravity = r->useGravity;
    s.continuous = r->continuous;
    s.allowSleep = !r->neverSleep;
  } else {
    s.motion = BodyMotion::Static;
  }
  b.body = _world.CreateBody(s);
  if (b.body && carry && b.body->motion() == BodyMotion::Dynamic) {
    b.body->SetLinearVelocity(velocity);
    b.body->SetAngularVelocity(spin);
  }
  // The body was made from this very pose; unless it is remembered, the next sync would see a
  // move.
  Remember(b, t);
  b.depth = Depth(*b.object);
  _orderDirty = true;
}

void PhysicsWorld::BuildPending() {
  // By index: building never adds to the list, but a bad body could log and a log sink could
  // do anything.
  for (std::size_t i = 0; i < _dirty.size(); ++i) {
    if (_dirty[i]->dirty) Build(*_dirty[i]);
  }
  _dirty.clear();
  for (Joint* j : _joints) {
    // Destroying a body leaves its joints unattached, so a rebuild anywhere above shows up here
    // and the joint is made anew.
    if (j->_joint && j->_joint->attached()) continue;
    if (j->_joint) {
      // A body under it was rebuilt: make it again from the poses of now.
      _world.DestroyJoint(j->_joint);
      j->_joint = nullptr;
    }
    Rigidbody* own = j->gameObject().GetComponent<Rigidbody>();
    if (!own || !own->_binding) continue;
    PhysicsBody* body = Ensure(*own->_binding);
    if (!body) continue;
    PhysicsBody* connected = nullptr;
    if (Rigidbody* other = j->connectedBody.get()) {
      // Not ready yet: the joint stays unmade and is tried again at the next call.
      if (!other->_binding) continue;
      connected = Ensure(*other->_binding);
      if (!connected) continue;
    } else if (j->connectedBody.handleForCopy()) {
      continue;  // its body was destroyed: do not pin the limb to the world instead
    }
    JointSettings s = j->Settings();
    s.body = body;
    s.connected = connected;
    // The anchor is in the object's local units while bodies are built at world scale: an anchor
    // of 0.5 under a scale of 2 lies at 1.0.
    s.anchor *= j->transform().lossyScale();
    j->_joint = _world.CreateJoint(s);
  }
}

void PhysicsWorld::PlaceFromTransform(BodyBinding& b) {
  PhysicsBody* body = Ensure(b);
  if (!body) return;
  const Transform& t = b.object->transform();
  // Goes to the body at once instead of waiting for the sync, and implies no velocity even for a
  // kinematic body.
  body->SetPose(t.position(), t.rotation());
  Remember(b, t);
}

void PhysicsWorld::NoteMotionChanged(BodyBinding& b) { Remember(b, b.object->transform()); }

void PhysicsWorld::SyncFromTransforms() {
  for (std::size_t i = 0; i < _bindings.size(); ++i) {
    BodyBinding& b = *_bindings[i];
    if (!b.body) continue;
    const int layer = b.object->layer();
    // Checked apart from the transform, since a layer can change on an object that never moves.
    // The comparison spares the body a trip out of the world and back.
    if (layer != b.body->layer()) b.body->SetLayer(layer);
    const Transform& t = b.object->transform();
    if (!Moved(b, t)) continue;
    // Scale is baked into the shapes, so a new one needs a new body; a plain move only needs a new
    // pose.
    if (Rescaled(b, t)) {
      Build(b);
      continue;
    }
    const glm::vec3 p = t.position();
    if (b.body->motion() == BodyMotion::Kinematic && glm::length(p - b.body->position()) > kTeleportDistance) {
      // A placement (a figure set down at its spawn point), not a motion: it must not hit
      // anything at the speed such a jump would imply.
      b.body->SetPose(p, t.rotation());
    } else {
      // For a kinematic body the distance becomes speed: 0.1 units in a step of 0.02 s pushes
      // others at 5 units per second. Other bodies are simply placed.
      b.body->MoveTo(p, t.rotation());
    }
    Remember(b, t);
  }
}

// --- the step

void PhysicsWorld::FixedStep(float dt) {
  // The order matters: bodies must exist and match their transforms before the simulation runs.
  // Callbacks come before the write-back, so they still see dynamic objects at their transforms
  // from before this step.
  BuildPending();
  SyncFromTransforms();
  for (BodyBinding* b : _writeOrder) {
    // Bodies that fall asleep during the step still write their last move.
    if (b->body) b->wasAwake = b->body->isAwake();
  }
  _world.Step(dt);
  CollectEvents();
  Dispatch();
  WriteBack();
}

Collider* PhysicsWorld::ColliderOf(const PhysicsBody* body, int shape) const {
  const auto* b = body ? static_cast<const BodyBinding*>(body->user()) : nullptr;
  if (!b || b->colliders.empty()) return nullptr;
  const auto index = static_cast<std::size_t>(shape);
  // An index outside the list falls back to the first collider, so a body that has colliders
  // always yields one.
  return shape >= 0 && index < b->colliders.size() ? b->colliders[index] : b->colliders.front();
}

void PhysicsWorld::CollectEvents() {
  _contacts.clear();
  _entered.clear();
  _stays.clear();
  _exited.clear();
  _points = _world.contactPoints();
  for (const ContactEvent& e : _world.contactsBegan()) {
    // A contact without points has no shape index to go by, so index 0 picks the first collider on
    // each side.
    const ContactPointData* p = e.pointCount ? &_points[e.firstPoint] : nullptr;
    Collider* a = ColliderOf(e.a, p ? p->shapeA : 0);
    Collider* b = ColliderOf(e.b, p ? p->shapeB : 0);
    if (!a || !b) continue;
    // No null check is needed: ColliderOf has just returned a collider, which it does only for a
    // body with a user pointer.
    const auto* ba = static_cast<const BodyBinding*>(e.a->user());
    const auto* bb = static_cast<const BodyBinding*>(e.b->user());
    _contacts.push_back(
        {a, b, ba->rigidbody, bb->rigidbody, ba->object, bb->object, e.relativeVelocity, e.firstPoint, e.pointCount});
  }
  auto collect = [&](const std::vector<TriggerEvent>& from, std::vector<PendingTrigger>& to) {
    for (const TriggerEvent& e : from) {
      Collider* trigger = ColliderOf(e.trigger, 0);
      // Trigger events carry no shape index, so a solid body made of several colliders is named by
      // its first one.
      Collider* other = ColliderOf(e.other, 0);
      if (!trigger || !other) continue;
      to.push_back({trigger, other, &trigger->gameObject(), &other->gameObject()});
    }
  };
  collect(_world.triggersEntered(), _entered);
  collect(_world.triggerStays(), _stays);
  collect(_world.triggersExited(), _exited);
}

void PhysicsWorld::Dispatch() {
  auto deliver = [&](const PendingContact& p, bool sideA) {
    GameObject* self = (sideA ? p.objectA : p.objectB).get();
    Collider* own = (sideA ? p.a : p.b).get();
    // Gone, disabled or rebuilt since the step: its contact went with it.
    if (!self || !own || !own->enabled() || !own->_binding) return;
    if (!(sideA ? p.objectB : p.objectA)) return;
    _collision.collider = sideA ? p.b : p.a;
    _collision.gameObject = sideA ? p.objectB : p.objectA;
    _collision.rigidbody = sideA ? p.rigidB : p.rigidA;
    _collision.thisCollider = sideA ? p.a : p.b;
    // The event stores b minus a. If a rests and b falls at (0, -3, 0), a's side is told (0, -3,
    // 0) and b's side (0, 3, 0); the normals below flip the same way.
    _collision.relativeVelocity = sideA ? p.relativeVelocity : -p.relativeVelocity;
    _collision.contacts.clear();
    const float sign = sideA ? 1.0f : -1.0f;
    for (std::uint32_t i = 0; i < p.pointCount; ++i) {
      const ContactPointData& d = _points[p.firstPoint + i];
      _collision.contacts.push_back({d.point, d.normal * sign, d.separation});
    }
    self->SendCollisionEnter(_collision);
  };
  // By index: callbacks never touch these lists, but they may take a while and log.
  for (std::size_t i = 0; i < _contacts.size(); ++i) {
    // The second call repeats the checks, because the callback of the first may have disabled or
    // destroyed either side.
    deliver(_contacts[i], true);
    deliver(_contacts[i], false);
  }
  // _collision is a member reused for each delivery; cleared here, it does not go on naming the
  // last pair after the step.
  _collision.collider = nullptr;
  _collision.gameObject = nullptr;
  _collision.rigidbody = nullptr;
  _collision.thisCollider = nullptr;

  enum class Kind { Enter, Stay, Exit };
  auto send = [](const Ref<GameObject>& to, const Ref<Collider>& own, const Ref<Collider>& other, Kind kind) {
    GameObject* o = to.get();
    Collider* mine = own.get();
    Collider* theirs = other.get();
    if (!o || !mine || !theirs || !mine->enabled()) return;
    // An exit is still sent without bindings, as the loss of a body may be the very thing that
    // ended the overlap. Enter and stay need both sides to be present.
    if (kind != Kind::Exit && (!mine->_binding || !theirs->_binding)) return;
    switch (kind) {
      case Kind::Enter:
        o->SendTriggerEnter(*theirs);
        return;
      case Kind::Stay:
        o->SendTriggerStay(*theirs);
        return;
      case Kind::Exit:
        o->SendTriggerExit(*theirs);
        return;
    }
  };
  for (auto [list, kind] :
       {std::pair{&_entered, Kind::Enter}, std::pair{&_stays, Kind::Stay}, std::pair{&_exited, Kind::Exit}}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const PendingTrigger& t = (*list)[i];
      send(t.triggerObject, t.trigger, t.other, kind);
      send(t.otherObject, t.other, t.trigger, kind);
    }
  }
}

void PhysicsWorld::WriteBack() {
  if (_orderDirty) {
    _writeOrder.clear();
    for (auto& b : _bindings) {
      if (b->rigidbody && !b->trigger) _writeOrder.push_back(b.get());
    }
    // Parents are written before children. If a child were placed at y = 5 first and its parent
    // then rose by 1, the child would end up at y = 6.
    std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                     [](const BodyBinding* x, const BodyBinding* y) { return x->depth < y->depth; });
    _orderDirty = false;
  }
  for (BodyBinding* b : _writeOrder) {
    PhysicsBody* body = b->body;
    // Kinematic bodies follow their transforms, so writing them back would reverse the direction
    // of control.
    if (!body || body->motion() != BodyMotion::Dynamic) continue;
    // A body asleep both before and after the step has not moved, so its transform is left
    // untouched.
    if (!b->wasAwake && !body->isAwake()) continue;
    glm::vec3 p;
    glm::quat q;
    body->GetPose(p, q);
    Transform& t = b->object->transform();
    t.SetPositionAndRotation(p, q);
    // Without this the next sync would take the simulation's own result for an outside move and
    // place the body again.
    Remember(*b, t);
    b->wasAwake = false;
  }
}

// --- queries

RaycastHit PhysicsWorld::ToHit(const PhysicsHit& h) const {
  RaycastHit hit;
  hit.collider = ColliderOf(h.body, h.shapeIndex);
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return hit;
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask) {
  // Makes colliders added since the last step visible to the query. Transforms moved since then
  // are not copied, so existing bodies are met where the last sync or step left them.
  BuildPending();
  auto found = _world.Raycast(origin, direction, maxDistance, layerMask);
  if (!found) return false;
  hit = ToHit(*found);
  return hit.collider != nullptr;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, std::uint32_t layerMask) {
  BuildPending();
  std::vector<RaycastHit> hits;
  for (const PhysicsHit& h : _world.SphereSweepAll(origin, radius, direction, maxDistance, layerMask)) {
    RaycastHit hit = ToHit(h);
    if (hit.collider) hits.push_back(hit);
  }
  return hits;
}

void PhysicsWorld::CollectRigidbodies(std::vector<Rigidbody*>& out) const {
  out.clear();
  // Includes Rigidbodies that have no collider and therefore no body. The order can change, since
  // Untrack moves the last binding into a freed slot.
  for (const auto& binding : _bindings) {
    if (binding->rigidbody != nullptr) out.push_back(binding->rigidbody);
  }
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask) {
  BuildPending();
  std::vector<Collider*> out;
  for (const PhysicsHit& h : _world.OverlapSphere(center, radius, layerMask)) {
    // Hits whose body leads to no collider are dropped, so callers get no null entries.
    if (Collider* c = ColliderOf(h.body, h.shapeIndex)) out.push_back(c);
  }
  return out;
}

}  // namespace engine
