#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along one local axis.
class CapsuleCollider : public Collider {
  TUMBLE_COMPONENT(CapsuleCollider)

  float radius = 0.5f;
  float height = 2.0f;  ///< end to end, caps included
  int direction = 1;    ///< the long axis: 0 = X, 1 = Y, 2 = Z

  void Reflect(Fields& f) override;
  ShapeSettings Shape(glm::vec3 scale) const override;
};

}  // namespace engine
