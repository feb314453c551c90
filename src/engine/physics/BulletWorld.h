#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/BodySettings.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/JointSettings.h"
#include "engine/physics/PhysicsEvents.h"

class btDiscreteDynamicsWorld;
class btDynamicsWorld;

namespace engine {

class PhysicsBody;
class PhysicsJoint;

/// Every layer: the mask of a query that should see everything.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// Layers are 0 .. kLayerCount - 1, one bit each of a layer mask.
inline constexpr int kLayerCount = 32;

/// A Bullet dynamics world with the engine's rules on top: 32 layers and a matrix of which layers
/// collide, triggers, contact-began detection keyed on body pairs, and queries. Knows nothing of
/// game objects: the component layer (PhysicsWorld) puts its own records in BodySettings::user.
///
/// Pairs that never produce contacts: static or kinematic with static or kinematic, trigger with
/// trigger, trigger with static. Everything happens on the calling thread.
class BulletWorld {
 public:
  BulletWorld();
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  void SetGravity(glm::vec3 g);
  glm::vec3 gravity() const { return _gravity; }
  /// Symmetric; every pair of layers collides until told otherwise. A layer outside
  /// 0 .. kLayerCount - 1 is logged as an error: the set does nothing, the reads answer false and 0.
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;
  std::uint32_t LayerMask(int layer) const;
  /// Velocity and position iterations of the constraint solver (10 by default).
  void SetSolverIterations(int iterations);

  /// Checks the settings (bad sizes are clamped with a warning). Bodies and joints are made and
  /// destroyed between steps: from inside one (a Bullet callback) the call is logged as an error
  /// and ignored, as is a Step from inside a step.
  PhysicsBody* CreateBody(const BodySettings& settings);
  /// Removes the body and ends its contacts without events; joints on it go inert.
  void DestroyBody(PhysicsBody* body);
  /// Null, with a warning, if a body is missing or the two are the same.
  PhysicsJoint* CreateJoint(const JointSettings& settings);
  void DestroyJoint(PhysicsJoint* joint);
  std::size_t bodyCount() const { return _bodies.size(); }

  /// One simulation step of `dt` seconds (no sub-stepping: the caller owns the fixed step). Then
  /// the events of that step are ready below; they stay valid until the next Step or until a
  /// body they name is destroyed.
  void Step(float dt);
  const std::vector<ContactEvent>& contactsBegan() const { return _began; }
  const std::vector<ContactPointData>& contactPoints() const { return _points; }
  /// Every body inside a trigger after the step, once per pair.
  const std::vector<TriggerEvent>& triggerStays() const { return _stays; }
  const std::vector<TriggerEvent>& triggersEntered() const { return _entered; }
  /// Pairs that stopped overlapping; a destroyed body leaves no exit behind.
  const std::vector<TriggerEvent>& triggersExited() const { return _exited; }
  bool AreTouching(const PhysicsBody& a, const PhysicsBody& b) const;

  /// The nearest body whose layer is in `layerMask` hit by the ray; triggers only if asked.
  std::optional<PhysicsHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    std::uint32_t layerMask = kAllLayers, bool hitTriggers = false) const;
  /// Every shape touched by a sphere moved from `origin` along `direction` up to `maxDistance`
  /// (unlimited by default), including the shapes it overlaps at the start (Bullet's sweep alone
  /// misses those). Each shape once, nearest first; start overlaps have distance 0.
  std::vector<PhysicsHit> SphereSweepAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                         float maxDistance = std::numeric_limits<float>::infinity(),
                                         std::uint32_t layerMask = kAllLayers, bool hitTriggers = false) const;
  /// Every shape overlapping the sphere.
  std::vector<PhysicsHit> OverlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                                        bool hitTriggers = false) const;

  btDiscreteDynamicsWorld& bullet();

 private:
  friend class PhysicsBody;
  struct Impl;
  static void PreTick(btDynamicsWorld* world, float dt);
  void CollectEvents();
  void AddTriggerEvent(std::uint64_t key, std::vector<TriggerEvent>& to) const;
  // The parts of CreateBody: the body's own fields from the settings, then its Bullet body.
  std::unique_ptr<PhysicsBody> NewBody(const BodySettings& settings, bool& warned);
  static void BuildRigidBody(PhysicsBody& body, const BodySettings& settings, const std::vector<ShapeSettings>& shapes);
  void AddToBullet(PhysicsBody& body);
  static bool ValidLayers(int layerA, int layerB);
  bool Locked(std::string_view call) const;
  void RemoveFromBullet(PhysicsBody& body);
  void RefilterAll();

  std::unique_ptr<Impl> _impl;
  glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
  std::array<std::uint32_t, kLayerCount> _layerMasks;
  std::uint32_t _nextId = 1;
  std::unordered_map<std::uint32_t, std::unique_ptr<PhysicsBody>> _bodies;
  std::vector<std::unique_ptr<PhysicsJoint>> _joints;
  ContactTracker _contacts;
  ContactTracker _triggers;
  std::vector<ContactTracker::Observation> _seenContacts;
  std::vector<ContactTracker::Observation> _seenTriggers;
  std::vector<ContactTracker::Observation> _beganSeen;
  std::vector<std::uint64_t> _endedKeys;
  std::vector<ContactEvent> _began;
  std::vector<ContactPointData> _points;
  std::vector<TriggerEvent> _stays;
  std::vector<TriggerEvent> _entered;
  std::vector<TriggerEvent> _exited;
  bool _stepping = false;
};

}  // namespace engine
