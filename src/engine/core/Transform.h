#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

/// Position, rotation and scale of a game object, local to its parent, and the hierarchy.
/// Axes follow OpenGL: right +X, up +Y, forward −Z (`forward()` is where cameras look and balls
/// fly). Euler angles are degrees, applied as yaw (Y), then pitch (X), then roll (Z).
/// World values are cached and recomputed when this transform or an ancestor changes.
class Transform {
 public:
  explicit Transform(GameObject& owner);
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return _owner; }

  glm::vec3 localPosition() const { return _localPosition; }
  void SetLocalPosition(glm::vec3 p);
  glm::quat localRotation() const { return _localRotation; }
  void SetLocalRotation(glm::quat q);
  glm::vec3 localScale() const { return _localScale; }
  void SetLocalScale(glm::vec3 s);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  void SetLocalPositionAndRotation(glm::vec3 p, glm::quat q);

  glm::vec3 position() const;
  void SetPosition(glm::vec3 p);
  glm::quat rotation() const;
  void SetRotation(glm::quat q);
  void SetPositionAndRotation(glm::vec3 p, glm::quat q);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(glm::vec3 degrees);
  /// Product of the scales up the hierarchy (exact for unrotated or uniformly scaled parents).
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, -1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  /// Turns so that forward points at `target` (nothing happens if it is where we are).
  void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});
  void Rotate(glm::vec3 eulerDegrees, bool worldSpace = false);
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  void Translate(glm::vec3 delta, bool worldSpace = true);

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(glm::vec3 p) const;
  glm::vec3 InverseTransformPoint(glm::vec3 p) const;
  glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

  Transform* parent() const { return _parent; }
  /// Moves this object under `parent` (or to the root of its scene for null). Keeps the world pose
  /// when `worldPositionStays`. Activation follows the new parent at once.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return _children; }
  /// A descendant by a path of names separated by '/', e.g. "BodyDown/BodyTop/Head".
  Transform* Find(std::string_view path) const;
  /// The first descendant with that name, depth first.
  Transform* FindDeep(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  /// "Root/Child/Grandchild", names from the scene root.
  std::string Path() const;

  /// When this object or one below it last changed in a way something drawn from the hierarchy
  /// may care about: its local position, rotation or scale, its parent, children or their order,
  /// its activation, its components (added, being destroyed, switched on or off), or a setting a
  /// component reports through MarkChanged. The value comes from one clock for all transforms and
  /// only grows, so "changed since I last looked" is `changeStamp() > clock value when I looked`.
  /// Setters that are handed the value already there change nothing and stamp nothing.
  std::uint64_t changeStamp() const { return _changeStamp; }
  /// Stamps this object and every ancestor with a new reading of the clock.
  void MarkChanged();
  /// The clock's current reading: every stamp given so far is at most this.
  static std::uint64_t ChangeClock();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  void MarkDirty();
  void UpdateWorld() const;

  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1, 0, 0, 0};
  glm::vec3 _localScale{1.0f};
  mutable bool _dirty = true;
  mutable glm::mat4 _world{1.0f};
  mutable glm::vec3 _worldPosition{0.0f};
  mutable glm::quat _worldRotation{1, 0, 0, 0};
  std::uint64_t _changeStamp = 0;
};

/// Degrees (yaw Y, pitch X, roll Z applied in that order) to a rotation and back.
glm::quat EulerToQuat(glm::vec3 degrees);
glm::vec3 QuatToEuler(glm::quat q);

}  // namespace engine
