#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/gameplay/BodyParts.h"

namespace engine {
class Rigidbody;
class Template;
}  // namespace engine

namespace game {

class PlayerLogic;

/// One body part of the figure: turns every new contact of its rigid body into hits and score,
/// and offers the pushes through which balls and hazards move the figure (the first push hands
/// the figure from its animation to physics).
class BodyPartsLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(BodyPartsLogic)

 public:
  BodyParts currentBodyPart = BodyParts::Head;
  std::int32_t startScoreHit = 10;
  float multiplyScoreHit = 5.0f;
  std::int32_t maxHits = 10;
  engine::Asset<engine::Template> hitParticle;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Releases the figure, then sets this part's velocity to the unit of `direction` × power.
  void PushThisBodyPart(glm::vec3 direction, float powerPush);
  /// Releases the figure, then adds the unit of `direction` × power to this part's velocity.
  void PushThisBodyPartAdd(glm::vec3 direction, float powerPush);
  void RigidbodyIsKinematic(bool onOff);

  engine::Rigidbody* rigidbody() const { return _rigidbody.get(); }
  std::int32_t currentHits() const { return _currentHits; }
  float multiplyScore() const { return _multiplyScore; }

 private:
  void ReleaseFigure();
  void HitEffect(const engine::Collision& collision, float percent);

  engine::Ref<engine::Rigidbody> _rigidbody;
  std::int32_t _currentHits = 0;
  engine::Ref<PlayerLogic> _playerLogic;
  float _multiplyScore = 0.0f;
  double _timeNextHitParticle = 0.0;
  double _nextTimeTrapmpolineJump = 0.0;
};

}  // namespace game
