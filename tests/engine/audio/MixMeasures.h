#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace engine::testing {

/// The mean of a recorded channel over [from, to): a steady tone's level.
inline float Mean(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += s[i];
  return static_cast<float>(sum / static_cast<double>(to - from));
}

/// How many samples in [from, to) are audible (above 0.01).
inline std::size_t Sounding(const std::vector<float>& s, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) n += std::abs(s[i]) > 0.01f;
  return n;
}

}  // namespace engine::testing
