/*
 * Draws floats, integers, directions and rotations from one 64-bit engine, so the results depend
 * on the seed and on the order of earlier draws.
 */
#include "engine/core/Random.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

float Random::Value() {
  // 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1.0 reachable.
  const std::uint64_t bits = _engine() >> 40;
  return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits first, as max - min can overflow an int. Range(2, 5) has span 3, so r % 3
  // adds 0 to 2 and yields 2, 3 or 4.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  std::uint64_t r = _engine();
  while (r >= limit) r = _engine();
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

glm::vec3 Random::OnUnitSphere() {
  const float z = Range(-1.0f, 1.0f);
  const float a = Range(0.0f, 6.28318530718f);
  // A uniform z with a uniform angle covers the sphere evenly; the clamp keeps rounding from
  // handing sqrt a negative number.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 lands at radius
// 0.5.
glm::vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

glm::quat Random::Rotation() {
  // Shoemake's method: uniformly distributed over all rotations.
  const float u1 = Value(), u2 = Range(0.0f, 6.28318530718f), u3 = Range(0.0f, 6.28318530718f);
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace engine
