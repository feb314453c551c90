#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"

namespace game {

/// Blows the body parts inside its trigger volume from itself towards `endPoint`: each physics
/// step a part stays inside it gains `powerPush` × the step length × the curve's factor over the
/// distance ÷ `length`, so the push per second does not depend on the step length. The direction
/// is taken once, when the turbine is created.
class TurbineLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(TurbineLogic)

 public:
  float powerPush = 10.0f;
  float length = 5.0f;
  engine::Ref<engine::GameObject> endPoint;
  engine::Curve curvePower = engine::Curve::Constant(1.0f);

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void OnTriggerStay(engine::Collider& other) override;

  glm::vec3 direction() const { return _direction; }

 private:
  glm::vec3 _direction{0.0f};
};

}  // namespace game
