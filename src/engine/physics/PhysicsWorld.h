#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;

/// The link between one Bullet body and the components it was made from: the colliders of one
/// object (shape i is colliders[i]) and its Rigidbody, or one trigger collider.
struct BodyBinding {
  GameObject* object = nullptr;
  Rigidbody* rigidbody = nullptr;
  std::vector<Collider*> colliders;
  PhysicsBody* body = nullptr;
  bool trigger = false;
  bool dirty = true;
  bool wasAwake = false;  // as the current step began
  // The transform when body and transform last agreed, as its local pose and its parent's world
  // matrix: nothing has to compute the object's own world matrix to tell whether it moved, so a
  // loose ball or the last limb of a figure never needs one between drawn frames.
  const Transform* syncedParent = nullptr;
  glm::vec3 syncedPosition{0.0f};
  glm::quat syncedRotation{1, 0, 0, 0};
  glm::vec3 syncedScale{1.0f};
  glm::mat4 synced{0.0f};  // the parent's world matrix, if there is a parent
  int depth = 0;
  std::size_t index = 0;  // slot in PhysicsWorld::_bindings
};

/// The physics subsystem: owns the BulletWorld, keeps it in step with the components, and runs the
/// physics part of each fixed step (Engine::RunFrame documents where that sits in the frame):
/// 1. bodies of colliders and rigid bodies enabled since the last step are built, joints whose
///    bodies both exist are made;
/// 2. kinematic bodies and triggers take their transforms (a jump of more than a metre in one
///    step counts as a placement and implies no velocity); any other body whose transform was
///    moved is placed there (and rebuilt if its scale changed);
/// 3. one Bullet step of the current fixedDeltaTime;
/// 4. OnCollisionEnter on both objects of every pair that began touching, then OnTriggerEnter,
///    OnTriggerStay (every collider inside, once per step) and OnTriggerExit on both objects;
/// 5. simulated bodies that moved write their poses to their transforms, parents before children.
/// Callbacks may destroy, disable, add or switch anything: the events are copied out of Bullet
/// first, and a callback whose object or collider is gone by its turn is skipped.
class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  BulletWorld& world() { return _world; }

  void SetGravity(glm::vec3 g) { _world.SetGravity(g); }
  glm::vec3 gravity() const { return _world.gravity(); }
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  void FixedStep(float dt) override;

  bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask);
  std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                        std::uint32_t layerMask);
  std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask);
  /// Every enabled Rigidbody, in the order they were enabled, into `out` (cleared first, so a
  /// caller that asks every step reuses its vector): no walk over the scene.
  void CollectRigidbodies(std::vector<Rigidbody*>& out) const;

  // --- called by the components
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddRigidbody(Rigidbody& r);
  void RemoveRigidbody(Rigidbody& r);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void MarkDirty(BodyBinding& b);
  /// Builds the body now if it is due: components use their bodies before the first step.
  PhysicsBody* Ensure(BodyBinding& b);
  /// The transform was set on purpose: place the body there now.
  void PlaceFromTransform(BodyBinding& b);
  void NoteMotionChanged(BodyBinding& b);
  std::size_t bindingCount() const { return _bindings.size(); }

 private:
  BodyBinding& SolidBinding(GameObject& object);
  void Track(std::unique_ptr<BodyBinding> binding);
  void Untrack(BodyBinding& b);
  void DropIfEmpty(BodyBinding& b);
  void Build(BodyBinding& b);
  void BuildPending();
  void SyncFromTransforms();
  void CollectEvents();
  void Dispatch();
  void WriteBack();
  Collider* ColliderOf(const PhysicsBody* body, int shape) const;
  RaycastHit ToHit(const PhysicsHit& h) const;

  struct PendingContact {
    Ref<Collider> a, b;
    Ref<Rigidbody> rigidA, rigidB;
    Ref<GameObject> objectA, objectB;
    glm::vec3 relativeVelocity;
    std::uint32_t firstPoint, pointCount;
  };
  struct PendingTrigger {
    Ref<Collider> trigger, other;
    Ref<GameObject> triggerObject, otherObject;
  };

  BulletWorld _world;
  std::unordered_map<const GameObject*, BodyBinding*> _solids;
  std::vector<std::unique_ptr<BodyBinding>> _bindings;
  std::vector<BodyBinding*> _dirty;
  std::vector<Joint*> _joints;
  std::vector<BodyBinding*> _writeOrder;  // bindings with a Rigidbody, parents first
  bool _orderDirty = true;

  std::vector<PendingContact> _contacts;
  std::vector<ContactPointData> _points;
  std::vector<PendingTrigger> _entered, _stays, _exited;
  Collision _collision;  // reused for every callback
};

}  // namespace engine
