#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Template;
}  // namespace engine

namespace game {

/// Fires a copy of `prefabBall` from `pointShoot` (its position and rotation; the ball launches
/// itself) after a random delay between the two bounds of game time, again and again, with a
/// sound and a muzzle effect. At most one ball per frame.
class CannonLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(CannonLogic)

 public:
  engine::Asset<engine::Template> prefabBall;
  engine::Ref<engine::GameObject> pointShoot;
  float minDelayBetweenShoots = 1.0f;
  float maxDelayBetweenShoots = 2.0f;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Asset<engine::AudioClip> audioClip;
  engine::Ref<engine::ParticleSystem> particle;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  double timeNextShoot() const { return _timeNextShoot; }

 private:
  void Shoot();
  double NextDelay() const;

  double _timeNextShoot = 0.0;
};

}  // namespace game
