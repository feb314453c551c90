/*
 * Drives one particle emitter from a game object. The public settings are handed to the emitter on
 * awaking and again at every play, so an edit made while an effect runs waits for the next Play.
 * Each step passes the object's current matrix, and the render system reads the emitter's
 * particles for as long as the component is enabled.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ParticleSystem::Reflect(Fields& f) {
  ParticleSettings& s = settings;
  f("burstCount", s.burstCount)("emissionRate", s.emissionRate)("duration", s.duration)("loop", s.loop)(
      "lifetimeMin", s.lifetimeMin)("lifetimeMax", s.lifetimeMax)("speedMin", s.speedMin)("speedMax", s.speedMax)(
      "sizeStart", s.sizeStart)("sizeEnd", s.sizeEnd)("colorStart", s.colorStart)("colorEnd", s.colorEnd)(
      "gravity", s.gravity)("drag", s.drag)("spreadAngle", s.spreadAngle)("startRadius", s.startRadius)(
      "maxParticles", s.maxParticles)("additive", s.additive)("playOnAwake", playOnAwake)("destroyWhenDone",
                                                                                          destroyWhenDone);
}

void ParticleSystem::Awake() {
  // Each effect draws its own sequence from the engine's seeded source, so runs replay alike.
  const auto seed = static_cast<std::uint32_t>(Engine::Get().random().Range(1, 0x7fffffff));
  _emitter = ParticleEmitter(settings, seed);
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { RenderSystem::Enlist(this); }
void ParticleSystem::OnDisable() { RenderSystem::Delist(this); }

void ParticleSystem::Play() {
  _emitter.SetSettings(settings);
  // The quality level is read only here, so a change of level reaches a running effect at its next
  // Play.
  if (auto* system = FindSubsystem<RenderSystem>()) _emitter.SetCountScale(system->quality().current().particleScale);
  _emitter.Play(transform().localToWorldMatrix());
  _played = true;
}

void ParticleSystem::Update() {
  if (followsGameTime) Advance(Engine::Get().time().deltaTime());
}

void ParticleSystem::Advance(float dt) {
  _emitter.Update(dt, transform().localToWorldMatrix());
  // `_played` protects an object whose effect has not started yet: with `playOnAwake` off, the
  // emitter is not alive from the first frame on.
  if (destroyWhenDone && _played && !_emitter.alive() && !gameObject().destroying()) Destroy(&gameObject());
}

}  // namespace engine
