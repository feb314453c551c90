#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// Static level geometry from triangles: `triangles` holds three indices into `vertices` per
/// triangle (local space). Only on objects without a Rigidbody, and alone among the object's
/// colliders; otherwise it is left out with a warning.
class MeshCollider : public Collider {
  TUMBLE_COMPONENT(MeshCollider)

  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;

  void Reflect(Fields& f) override;
  ShapeSettings Shape(glm::vec3 scale) const override;
};

}  // namespace engine
