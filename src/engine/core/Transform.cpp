/*
 * Keeps each object's local pose as the source and derives its world pose on demand. A local
 * setter marks the subtree dirty downwards and stamps the ancestors upwards; a world getter then
 * rebuilds the cached matrix, parents first. World setters convert into the parent's space and end
 * in the local setters, so those do the marking for both. The stamps come from one global clock,
 * which lets a watcher of a root notice changes anywhere below it.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

glm::quat EulerToQuat(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // The matrix is Ry * Rx * Rz: a vector is rolled first and yawed last. A yaw of 90 turns forward
  // from -Z to -X.
  return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

glm::vec3 QuatToEuler(glm::quat q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (d[i] < 0.0f) d[i] += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to 360.0f, which must wrap to 0 to stay
    // below 360.
    if (d[i] >= 360.0f) d[i] -= 360.0f;
  }
  return d;
}

namespace {

// Atomic only so that a transform touched off the main thread can never tear the count; objects
// live on the main thread, so the order of stamps is the order of the changes.
std::atomic<std::uint64_t> g_changeClock{0};

// By bits, not by value: a -0 where a 0 was is a change (it prints differently in the state file).
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// A new object is a change too: it may take the place (and the address) of one just freed.
Transform::Transform(GameObject& owner) : _owner(owner) { MarkChanged(); }

std::uint64_t Transform::ChangeClock() { return g_changeClock.load(std::memory_order_relaxed); }

void Transform::MarkChanged() {
  // fetch_add returns the old value, so + 1 makes the stamp equal the new clock reading.
  const std::uint64_t now = g_changeClock.fetch_add(1, std::memory_order_relaxed) + 1;
  for (Transform* t = this; t; t = t->_parent) t->_changeStamp = now;
}

void Transform::MarkDirty() {
  if (_dirty) return;  // descendants are dirty already
  _dirty = true;
  for (Transform* c : _children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!_dirty) return;
  // Scale acts first, then rotation, then translation: with scale 2 and position (1,0,0) the point
  // (1,0,0) lands at (3,0,0).
  glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(glm::mat4(1.0f), _localScale);
  if (_parent) {
    // Reading the parent cleans it first, so a transform is not cleaned under a dirty parent.
    // MarkDirty's early return depends on that.
    _world = _parent->localToWorldMatrix() * local;
    // Built from quaternions, since a matrix with scale in it is no pure rotation.
    _worldRotation = glm::normalize(_parent->rotation() * _localRotation);
  } else {
    _world = local;
    _worldRotation = _localRotation;
  }
  _worldPosition = glm::vec3(_world[3]);
  _dirty = false;
}

void Transform::SetLocalPosition(glm::vec3 p) {
  if (SameBits(p, _localPosition)) return;  // the cached world values still hold
  _localPosition = p;
  _dirty = false;  // force the walk below even if already dirty
  MarkDirty();
  MarkChanged();
}
void Transform::SetLocalRotation(glm::quat q) {
  q = glm::normalize(q);
  if (SameBits(q, _localRotation)) return;
  _localRotation = q;
  _dirty = false;
  MarkDirty();
  MarkChanged();
}
void Transform::SetLocalScale(glm::vec3 s) {
  if (SameBits(s, _localScale)) return;
  _localScale = s;
  _dirty = false;
  MarkDirty();
  MarkChanged();
}
void Transform::SetLocalPositionAndRotation(glm::vec3 p, glm::quat q) {
  q = glm::normalize(q);
  if (SameBits(p, _localPosition) && SameBits(q, _localRotation)) return;
  _localPosition = p;
  _localRotation = q;
  _dirty = false;
  MarkDirty();
  MarkChanged();
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::position() const {
  UpdateWorld();
  return _worldPosition;
}
glm::quat Transform::rotation() const {
  UpdateWorld();
  return _worldRotation;
}
const glm::mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return _world;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetPosition(glm::vec3 p) {
  // The full inverse undoes the parent's scale as well: under an unrotated parent at (10,0,0) with
  // scale 2, world (14,0,0) becomes local (2,0,0).
  SetLocalPosition(_parent ? glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}
void Transform::SetRotation(glm::quat q) { SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q); }
void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
  if (!_parent) {
    SetLocalPositionAndRotation(p, q);
    return;
  }
  // One combined call, so the subtree is dirtied and stamped once rather than twice.
  SetLocalPositionAndRotation(glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f)),
                              glm::inverse(_parent->rotation()) * q);
}
glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
  const glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // A worldUp parallel to f gives no sideways axis, so +Y steps in, or +Z when f itself is nearly
  // vertical.
  if (glm::length(glm::cross(f, up)) < 1e-5f) up = std::abs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  SetRotation(glm::quatLookAt(f, up));
}

// Multiplying the turn on the left applies it about the world axes, on the right about the
// object's own.
void Transform::Rotate(glm::vec3 eulerDegrees, bool worldSpace) {
  const glm::quat r = EulerToQuat(eulerDegrees);
  if (worldSpace) {
    SetRotation(r * rotation());
  } else {
    SetLocalRotation(_localRotation * r);
  }
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  if (glm::length(axis) < 1e-6f) return;
  const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::Translate(glm::vec3 delta, bool worldSpace) {
  // The local delta is only rotated, not scaled, so its length stays in world units.
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  _owner.SetParentInternal(parent, worldPositionStays);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return _children[static_cast<std::size_t>(index)];
}

// Looks only at direct children for each name and takes the first match without backtracking: with
// two children A, "A/B" searches just the first. An empty path gives this transform, and empty or
// "." parts are skipped.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    const Transform* next = nullptr;
    for (const Transform* c : current->_children) {
      if (c->_owner.name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : _children) {
    if (c->_owner.name() == name) return c;
    if (Transform* found = c->FindDeep(name)) return found;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent) {
    // The walk starts at this transform, so it counts as a child of itself.
    if (t == &ancestor) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = _parent ? &_parent->_children : nullptr;
  if (!list) return _owner.RootIndex();
  const auto it = std::find(list->begin(), list->end(), this);
  return static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) {
    _owner.SetRootIndex(index);
    return;
  }
  auto& list = _parent->_children;
  const auto old = std::find(list.begin(), list.end(), this);
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (old - list.begin() == index) return;
  list.erase(old);
  // The index is the final place, after the removal: moving A to 1 in A, B, C gives B, A, C.
  list.insert(list.begin() + index, this);
  MarkChanged();
}

// For an object with a parent, the clamp reduces this to the last index.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

std::string Transform::Path() const {
  std::string path = _owner.name();
  // The result starts with the root's own name, which Find called on that root does not expect.
  for (const Transform* t = _parent; t; t = t->_parent) path = t->_owner.name() + "/" + path;
  return path;
}

}  // namespace engine
