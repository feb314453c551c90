#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/BodySettings.h"

class btRigidBody;
class btCollisionShape;
class btTransform;

namespace engine {

class BulletWorld;
class PhysicsJoint;

/// One body in a BulletWorld: made by BulletWorld::CreateBody, owned by the world, freed by
/// BulletWorld::DestroyBody (or with the world). Poses are those of the owner's origin; the centre
/// of mass may sit elsewhere (shapes with offsets). Changes take effect at the next step; they are
/// allowed at any time except inside BulletWorld::Step.
class PhysicsBody {
 public:
  ~PhysicsBody();
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  /// Unique for the life of the world; never reused, so a pair of ids names one pair of bodies.
  std::uint32_t id() const { return _id; }
  void* user() const { return _user; }
  BodyMotion motion() const { return _motion; }
  bool isTrigger() const { return _trigger; }
  int layer() const { return _layer; }
  int shapeCount() const { return _shapeCount; }

  glm::vec3 position() const;
  glm::quat rotation() const;
  void GetPose(glm::vec3& position, glm::quat& rotation) const;
  glm::vec3 centerOfMass() const;
  /// Moves the body at once, as if it had always been there: no velocity is implied.
  void SetPose(glm::vec3 position, glm::quat rotation);
  /// Kinematic bodies: where the owner is now; the step derives the body's velocity from the move.
  /// Other bodies are simply placed (SetPose).
  void MoveTo(glm::vec3 position, glm::quat rotation);

  glm::vec3 linearVelocity() const;
  void SetLinearVelocity(glm::vec3 v);
  glm::vec3 angularVelocity() const;  ///< radians per second, world axes
  void SetAngularVelocity(glm::vec3 w);
  /// Velocity of the centre of mass when the last step began (what a contact of that step met).
  glm::vec3 preStepVelocity() const { return _preStepVelocity; }

  /// Kinematic ↔ dynamic keeps the pose. Becoming dynamic keeps the velocity the kinematic motion
  /// had in the last step, so an animated body flies on; becoming kinematic stops it.
  void SetMotion(BodyMotion motion);
  float mass() const { return _mass; }
  void SetMass(float mass);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool on);
  void SetDamping(float linear, float angular);
  void SetContinuous(bool on);
  void SetLayer(int layer);
  void SetAllowSleep(bool allow);

  void AddForce(glm::vec3 force);      ///< at the centre of mass, for the next step
  void AddImpulse(glm::vec3 impulse);  ///< at the centre of mass, now
  void AddTorque(glm::vec3 torque);
  bool isAwake() const;
  void WakeUp();

  const std::vector<PhysicsJoint*>& joints() const { return _joints; }
  btRigidBody& bullet() { return *_body; }

 private:
  friend class BulletWorld;
  friend class PhysicsJoint;
  PhysicsBody() = default;
  void ApplyMassProperties();
  void ApplyActivation();
  void ApplyCcd();
  void Reinsert();  // out of the world and back, so pair filtering sees new flags or layers

  BulletWorld* _world = nullptr;
  std::uint32_t _id = 0;
  void* _user = nullptr;
  BodyMotion _motion = BodyMotion::Dynamic;
  bool _trigger = false;
  int _layer = 0;
  int _shapeCount = 0;
  float _mass = 1.0f;
  bool _useGravity = true;
  bool _continuous = false;
  bool _allowSleep = true;
  float _ccdRadius = 0.0f;  // radius of the largest sphere inside the smallest shape
  glm::vec3 _preStepVelocity{0.0f};

  std::unique_ptr<btRigidBody> _body;
  std::unique_ptr<btCollisionShape> _shape;
  std::vector<std::unique_ptr<btCollisionShape>> _children;
  std::vector<std::shared_ptr<const void>> _keepAlive;  // mesh data Bullet points into
  std::unique_ptr<btTransform> _comOffset;              // owner origin → body (centre of mass) frame
  std::unique_ptr<btTransform> _comOffsetInverse;       // kept: every pose read-back needs it
  bool _comAtOrigin = false;                            // _comOffset is the identity
  std::vector<PhysicsJoint*> _joints;
};

}  // namespace engine
