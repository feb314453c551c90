#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

/// Queries against the engine's PhysicsWorld. Without one they find nothing. Trigger volumes are
/// never hit (a camera should not stop at a turbine's wind). Bodies enabled since the last step
/// are included; moves made since then are not, until the next step.
class Physics {
 public:
  /// Every layer but "Ignore Raycast" (2).
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// The nearest hit along the ray on the layers of `layerMask`.
  static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers);
  /// Every collider touched by a sphere swept from `origin` along `direction`, including those it
  /// overlaps at the start (distance 0, listed first); each once, nearest first.
  static std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                               float maxDistance = kInfinity,
                                               std::uint32_t layerMask = kDefaultRaycastLayers);
  static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                              std::uint32_t layerMask = kDefaultRaycastLayers);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

}  // namespace engine
