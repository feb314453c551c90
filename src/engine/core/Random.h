#pragma once

#include <cstdint>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// The one seedable random source. A real drawn between two bounds may be either bound; an integer
/// drawn between two bounds excludes the upper one (and is the lower one when the range is empty).
/// The same seed gives the same sequence on every machine: no std distributions are used.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x7475'6d62'6c65ull) { Seed(seed); }
  void Seed(std::uint64_t seed) { _engine.seed(seed); }

  /// A real in [0, 1], both ends included.
  float Value();
  float Range(float min, float max);
  int Range(int min, int max);
  glm::vec3 OnUnitSphere();
  glm::vec3 InsideUnitSphere();
  glm::quat Rotation();

 private:
  std::mt19937_64 _engine;
};

}  // namespace engine
