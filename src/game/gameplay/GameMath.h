#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace game {

/// v / |v| when |v| exceeds 0.00001, else the zero vector: a zero push pushes nothing.
inline glm::vec3 UnitOrZero(glm::vec3 v) {
  const float length = glm::length(v);
  return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

/// The integer part of a float, saturated at the ends of the 32-bit range (NaN gives 0), because
/// converting an out-of-range float is undefined in C++.
inline std::int32_t TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

/// Signed 32-bit addition that wraps around like two's-complement hardware (a sum past the top
/// comes out negative), made explicit because signed overflow is undefined in C++.
inline std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

/// Signed 32-bit multiplication with the same explicit wrap-around.
inline std::int32_t WrappingMultiply(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace game
