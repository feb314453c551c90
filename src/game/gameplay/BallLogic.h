#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
class Template;
}  // namespace engine

namespace game {

class SoundBall;

/// Every thrown or launched ball: launches itself along its forward axis when it starts, tracks
/// where it was over the last physics steps, shoves the body part it strikes along the line from
/// two steps back, and (if destroyable) vanishes with an effect on contact or after 30 s.
class BallLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(BallLogic)

 public:
  static constexpr float kLifetime = 30.0f;
  static constexpr double kGracePeriod = 0.02;

  float speed = 20.0f;
  float powerPush = 10.0f;
  bool canDestroy = true;
  engine::Asset<engine::Template> prefabParticleDestroy;

  void Reflect(engine::Fields& f) override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  bool destroyed() const { return _destroyed; }
  glm::vec3 lastLastPosition() const { return _lastLastPos; }

 private:
  void DestroyBall();

  engine::Ref<engine::Rigidbody> _rigidbody;
  bool _destroyed = false;
  double _timeSpawn = 0.0;
  engine::Ref<SoundBall> _soundBall;
  glm::vec3 _lastPos{0.0f};
  glm::vec3 _lastLastPos{0.0f};
};

}  // namespace game
