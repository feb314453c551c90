/*
 * Takes a ball from launch to removal: Start sets its velocity, lifetime and position history,
 * FixedUpdate shifts that history by one step, and a collision uses it to aim the push on a struck
 * part. Contact and the lifetime timer both end in DestroyBall, where `_destroyed` lets only the
 * first call through.
 */
#include "game/gameplay/BallLogic.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/BodyPartsLogic.h"
#include "game/gameplay/GameMath.h"
#include "game/gameplay/SoundBall.h"
#include "game/replay/ReplaySystem.h"

namespace game {

void BallLogic::Reflect(engine::Fields& f) {
  f("speed", speed)("powerPush", powerPush)("canDestroy", canDestroy)("prefabParticleDestroy", prefabParticleDestroy);
}

void BallLogic::Start() {
  engine::Engine& e = engine::Engine::Get();
  _rigidbody = GetComponent<engine::Rigidbody>();
  if (speed != 0.0f && _rigidbody) _rigidbody->SetVelocity(transform().forward() * speed);
  // Varies the push from ball to ball: the default 10 becomes 8.5 to 12.
  powerPush *= e.random().Range(0.85f, 1.2f);
  _timeSpawn = e.time().time();
  // Both start at the spawn point, so a hit before the first physics step isn't measured from the
  // world origin.
  _lastPos = _lastLastPos = transform().position();
  _soundBall = gameObject().GetComponentInChildren<SoundBall>();
  if (canDestroy) Invoke(&BallLogic::DestroyBall, kLifetime);
}

void BallLogic::FixedUpdate() {
  _lastLastPos = _lastPos;
  _lastPos = transform().position();
}

void BallLogic::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject.get();
  // With `canDestroy` set, the first part struck destroys the ball, so the flag keeps later
  // contacts from pushing a second part.
  if (!other || other->CompareTag("Ball") || _destroyed) return;
  if (_soundBall) _soundBall->TryPlay();
  bool struckPart = false;
  if (other->CompareTag("Player")) {
    if (BodyPartsLogic* part = other->GetComponent<BodyPartsLogic>()) {
      const glm::vec3 direction = other->transform().position() - _lastLastPos;
      // A contact without relative velocity pushes with zero power, yet still counts as a struck
      // part below.
      const float l = glm::length(collision.relativeVelocity) > 0.00001f ? 1.0f : 0.0f;
      part->PushThisBodyPart(direction, powerPush * l);
      struckPart = true;
    }
  }
  if (!canDestroy) return;
  // A body part ends the ball at once, other surfaces only after 0.02 s, so a ball that spawns
  // touching something outlives that first contact.
  if (struckPart || engine::Engine::Get().time().time() > _timeSpawn + kGracePeriod) DestroyBall();
}

void BallLogic::DestroyBall() {
  if (_destroyed) return;
  if (prefabParticleDestroy) {
    engine::GameObject* effect = engine::Instantiate(*prefabParticleDestroy, transform().position(),
                                                     prefabParticleDestroy->root().transform().localRotation());
    ReplayEffect replayed = ReplayEffect::Placed(prefabParticleDestroy, *effect);
    if (auto* source = effect->GetComponent<engine::AudioSource>()) {
      source->pitch *= engine::Engine::Get().random().Range(0.9f, 1.2f);
      source->Play();
      // Read after the random factor is applied, so the replay gets the pitch that was played.
      replayed.pitch = source->pitch;
      replayed.sourcePlays = true;
    }
    ReplaySystem::NoteEffect(replayed);
  }
  _destroyed = true;
  engine::Destroy(&gameObject());
}

}  // namespace game
