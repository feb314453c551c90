/*
 * Gives a sphere collider its reflected radius and its scaled collision shape.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

void SphereCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("radius", radius);
}

ShapeSettings SphereCollider::Shape(glm::vec3 scale) const {
  // Absolute values keep a mirrored axis from shrinking the radius: scale (−2, 1, 1) gives 2.
  const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  return ShapeSettings::Sphere(radius * s, center * scale);
}

}  // namespace engine
