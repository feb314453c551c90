/*
 * Converts a capsule's local dimensions into world-scaled shape settings, leaving the rest to the
 * Collider base.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

void CapsuleCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("radius", radius)("height", height)("direction", direction);
}

ShapeSettings CapsuleCollider::Shape(glm::vec3 scale) const {
  const int axis = std::clamp(direction, 0, 2);
  const glm::vec3 a = glm::abs(scale);
  const float along = a[axis];
  // With direction 1 and scale (2, -3, 1), along is 3 and across is 2: radius 0.5 becomes 1,
  // height 2 becomes 6.
  const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
  return ShapeSettings::Capsule(radius * across, height * along, axis, center * scale);
}

}  // namespace engine
