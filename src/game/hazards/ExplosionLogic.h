#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"

namespace game {

/// A one-shot blast: sets the velocity of every body part in its field outward from its centre,
/// by a strength that falls off along `curvePower`. Runs when it starts if `playOnStart`, or when
/// an animation event calls "Explosion".
class ExplosionLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(ExplosionLogic)

 public:
  float radiusExplosion = 5.0f;
  float powerExplosion = 10.0f;
  engine::Curve curvePower = engine::Curve::Constant(1.0f);
  bool playOnStart = true;

  void Reflect(engine::Fields& f) override;
  void Start() override;
  void ReflectOperations(engine::Operations& ops) override;

  void Explosion();
};

}  // namespace game
