#pragma once

// Conversions between the engine's glm maths and Bullet's. Internal to the physics layer: no
// public physics header includes Bullet, and outside src/engine/physics only the physics tests
// and bench look into it.

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::bullet {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(glm::vec3 p, glm::quat q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace engine::bullet
