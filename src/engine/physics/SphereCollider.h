#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere; a non-uniform scale takes its largest axis.
class SphereCollider : public Collider {
  TUMBLE_COMPONENT(SphereCollider)

  float radius = 0.5f;

  void Reflect(Fields& f) override;
  ShapeSettings Shape(glm::vec3 scale) const override;
};

}  // namespace engine
