/*
 * Compares game time with a stored due time each frame, fires when it is reached, then draws the
 * next random delay. Awake sets the first due time, so a new cannon waits one delay before its
 * first shot.
 */
#include "game/hazards/CannonLogic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void CannonLogic::Reflect(engine::Fields& f) {
  f("prefabBall", prefabBall)("pointShoot", pointShoot)("minDelayBetweenShoots", minDelayBetweenShoots)(
      "maxDelayBetweenShoots", maxDelayBetweenShoots)("audioSource", audioSource)("audioClip", audioClip)("particle",
                                                                                                          particle);
}

double CannonLogic::NextDelay() const {
  return static_cast<double>(engine::Engine::Get().random().Range(minDelayBetweenShoots, maxDelayBetweenShoots));
}

void CannonLogic::Awake() { _timeNextShoot = engine::Engine::Get().time().time() + NextDelay(); }

void CannonLogic::Update() {
  const double now = engine::Engine::Get().time().time();
  // Due at the moment itself, so equal bounds fire at exactly that interval of game time.
  if (_timeNextShoot > now) return;
  Shoot();
  // Counted from this frame, not from the missed due time, so a long frame costs shots instead of
  // causing a burst.
  _timeNextShoot = now + NextDelay();
}

void CannonLogic::Shoot() {
  // Without a template no ball appears, but the sound and muzzle effect still play.
  if (prefabBall) {
    const engine::Transform& muzzle = pointShoot ? pointShoot->transform() : transform();
    engine::Instantiate(*prefabBall, muzzle.position(), muzzle.rotation());
  }
  if (audioSource && audioClip) audioSource->PlayOneShot(audioClip);
  if (particle) particle->Play();
}

}  // namespace game
