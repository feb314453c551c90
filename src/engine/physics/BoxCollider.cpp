/*
 * Converts full edge lengths to positive half extents: size 2 at scale -3 gives 3, while the
 * centre keeps its sign.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/core/Fields.h"

namespace engine {

void BoxCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("size", size);
}

ShapeSettings BoxCollider::Shape(glm::vec3 scale) const {
  return ShapeSettings::Box(glm::abs(size * scale) * 0.5f, center * scale);
}

}  // namespace engine
