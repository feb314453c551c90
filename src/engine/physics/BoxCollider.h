#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box: the size is the full edge length on each local axis.
class BoxCollider : public Collider {
  TUMBLE_COMPONENT(BoxCollider)

  glm::vec3 size{1.0f};

  void Reflect(Fields& f) override;
  ShapeSettings Shape(glm::vec3 scale) const override;
};

}  // namespace engine
