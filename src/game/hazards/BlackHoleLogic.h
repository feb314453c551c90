#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"

namespace game {

class BodyPartsLogic;

/// Alternately gathers the figure's parts towards its centre and blows them outward: every third
/// physics step it sweeps its field and adds speed to each part it reaches, towards the centre
/// until some part comes within 2 % of the radius, then away until a pushed part is beyond 40 %.
class BlackHoleLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(BlackHoleLogic)

 public:
  float radius = 5.0f;
  float power = 1.0f;
  engine::Curve curvePowerAttraction = engine::Curve::Constant(1.0f);
  engine::Curve curvePowerPush = engine::Curve::Constant(1.0f);

  void Reflect(engine::Fields& f) override;
  void FixedUpdate() override;

  bool pushing() const { return _push; }
  std::int32_t framePhysics() const { return _framePhysics; }

 private:
  void Attraction();
  /// Thrust in the attraction phase, push in the push phase; may switch the phase.
  void Apply(BodyPartsLogic& part);

  std::int32_t _framePhysics = 0;
  bool _push = false;
};

}  // namespace game
