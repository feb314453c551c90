#pragma once

#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// Which end of a lock's swing is marked by its particle effect.
enum class WhenPlayParticle { toStart = 0, toEnd = 1 };
std::span<const std::string_view> TumbleEnumNames(WhenPlayParticle);

/// A gate or lock swinging for ever between two local Euler angles, in physics steps, with the
/// speed profile of each direction given by a curve over the progress of the swing.
///
/// Works on Euler angles as the transform reports them (each component from 0 to 360), so the
/// designer's angles are expected in that form.
class LockRotate : public engine::Behaviour {
  TUMBLE_COMPONENT(LockRotate)

 public:
  glm::vec3 startRotation{0.0f};
  glm::vec3 endRotation{0.0f, 90.0f, 0.0f};
  float speedRotate = 90.0f;
  engine::Curve curveToEnd = engine::Curve::Constant(1.0f);
  engine::Curve curveToStart = engine::Curve::Constant(1.0f);
  bool onWork = true;
  engine::Ref<engine::ParticleSystem> particle;
  WhenPlayParticle whenPlayParticle = WhenPlayParticle::toEnd;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void FixedUpdate() override;

  bool toEnd() const { return _toEnd; }

  /// How far `current` is along a swing from `from` to `to`: the growth of the angle vector's
  /// length over the swing's change of length. When both ends have the same length that ratio
  /// has no value, and the straight-line share of the way covered is used instead (1 when the two
  /// ends are the same).
  static float Progress(glm::vec3 current, glm::vec3 from, glm::vec3 to);

 private:
  /// One step of the swing; true once it has arrived at `to`.
  bool Swing(glm::vec3 from, glm::vec3 to, const engine::Curve& curve);

  bool _toEnd = true;
};

}  // namespace game
