#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

/// A ball's impact sound, at most once per `delayBetweenPlay` of game time, each at a slightly
/// different volume.
class SoundBall : public engine::Behaviour {
  TUMBLE_COMPONENT(SoundBall)

 public:
  engine::Ref<engine::AudioSource> audioSource;
  engine::Asset<engine::AudioClip> clip;
  float delayBetweenPlay = 0.1f;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void TryPlay();

 private:
  float _defaultVolume = 1.0f;
  double _nextTimePlay = 0.0;
};

}  // namespace game
