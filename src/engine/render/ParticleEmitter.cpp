/*
 * Simulates one particle effect on the CPU in world space. Play restarts the emission clock and
 * fires a burst, Update ages and moves the particles before emitting new ones, and AppendVertices
 * turns the live ones into vertices. The emitter matrix matters only at the moment of emission, so
 * particles already in flight do not follow it. The constructor validates the settings once, and
 * the other methods depend on those ranges.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

ParticleSettings ParticleSettings::Validated() const {
  ParticleSettings s = *this;
  s.burstCount = std::max(s.burstCount, 0);
  s.emissionRate = std::max(s.emissionRate, 0.0f);
  s.duration = std::max(s.duration, 0.0f);
  // Stays above zero because AppendVertices divides by the lifetime.
  s.lifetimeMin = std::max(s.lifetimeMin, 0.01f);
  // Each minimum is fixed before its maximum: a lifetime range of -1 to 0 becomes 0.01 to 0.01.
  s.lifetimeMax = std::max(s.lifetimeMax, s.lifetimeMin);
  s.speedMin = std::max(s.speedMin, 0.0f);
  s.speedMax = std::max(s.speedMax, s.speedMin);
  s.sizeStart = std::max(s.sizeStart, 0.0f);
  s.sizeEnd = std::max(s.sizeEnd, 0.0f);
  s.drag = std::max(s.drag, 0.0f);
  s.spreadAngle = std::clamp(s.spreadAngle, 0.0f, 180.0f);
  s.startRadius = std::max(s.startRadius, 0.0f);
  s.maxParticles = std::max(s.maxParticles, 1);
  // A looping effect without a cycle length would burst every frame for ever.
  if (s.loop && s.duration <= 0.0f) s.duration = std::max(s.lifetimeMax, 0.1f);
  return s;
}

// Xorshift can never leave a state of zero, so a zero seed is replaced by a non-zero constant.
ParticleEmitter::ParticleEmitter(const ParticleSettings& settings, std::uint32_t seed)
    : _settings(settings.Validated()), _state(seed == 0 ? 0x9E3779B9u : seed) {}

float ParticleEmitter::Random01() {
  // xorshift32: cheap, and each effect replays the same with the same seed
  _state ^= _state << 13;
  _state ^= _state >> 17;
  _state ^= _state << 5;
  // The upper 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
  return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
}

int ParticleEmitter::BurstSize() const {
  if (_settings.burstCount == 0) return 0;
  // Scaled in floating point and capped before converting, so no count can overflow an int.
  const float scaled =
      std::min(static_cast<float>(_settings.burstCount) * _countScale, static_cast<float>(_settings.maxParticles));
  // A burst that was asked for shows at least one particle: 3 at a count scale of 0.1 is 0.3,
  // which rounds to 0 and is raised to 1.
  return std::max(1, static_cast<int>(std::lround(scaled)));
}

// Particles still alive from an earlier run are kept and count towards maxParticles; Clear removes
// them.
void ParticleEmitter::Play(const glm::mat4& emitter) {
  _emitting = true;
  _elapsed = 0.0f;
  _pending = 0.0f;
  Emit(BurstSize(), emitter);
  // A single burst without a duration is finished here, so Update will only move its particles.
  if (!_settings.loop && _settings.duration <= 0.0f) _emitting = false;
}

void ParticleEmitter::Clear() {
  _emitting = false;
  _particles.clear();
  _pending = 0.0f;
}

// Takes the position from the matrix's fourth column and the direction and scale from its +Y
// column. A +Y column of zero length falls back to world up, as normalising it would give NaN.
void ParticleEmitter::Emit(int count, const glm::mat4& emitter) {
  const glm::vec3 origin(emitter[3]);
  const glm::vec3 axisY =
      glm::length(glm::vec3(emitter[1])) > 0.0f ? glm::normalize(glm::vec3(emitter[1])) : glm::vec3(0, 1, 0);
  // Any two axes perpendicular to the emitter's +Y span the spread cone.
  const glm::vec3 helper = std::abs(axisY.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  // The helper is chosen so that it is never parallel to axisY, which would make this cross
  // product zero.
  const glm::vec3 axisX = glm::normalize(glm::cross(helper, axisY));
  const glm::vec3 axisZ = glm::cross(axisY, axisX);
  // A spread of 0 gives 1, so all directions equal the axis; 180 gives -1, the whole sphere.
  const float cosSpread = std::cos(glm::radians(_settings.spreadAngle));
  // The emitter's scale scales the whole effect, so a small hit shows a small puff.
  const float scale = glm::length(glm::vec3(emitter[1]));
  // Once maxParticles are alive, the rest of the count is dropped, not postponed.
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < _settings.maxParticles; ++i) {
    // Uniform over the spherical cap: cos θ uniform in [cos spread, 1].
    const float cosTheta = 1.0f - Random01() * (1.0f - cosSpread);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Random01() * glm::two_pi<float>();
    const glm::vec3 dir = axisX * (sinTheta * std::cos(phi)) + axisZ * (sinTheta * std::sin(phi)) + axisY * cosTheta;
    Particle p;
    // The offset lies along the flight direction, so particles start on their own path away from
    // the origin.
    p.position = origin + dir * (_settings.startRadius * Random01() * scale);
    p.velocity = dir * (_settings.speedMin + (_settings.speedMax - _settings.speedMin) * Random01()) * scale;
    p.scale = scale;
    p.lifetime = _settings.lifetimeMin + (_settings.lifetimeMax - _settings.lifetimeMin) * Random01();
    _particles.push_back(p);
  }
}

void ParticleEmitter::Update(float dt, const glm::mat4& emitter) {
  if (dt <= 0.0f) return;
  // Ageing and removal come before emission, so a new particle keeps age 0 and its starting
  // position until the next Update.
  for (Particle& p : _particles) p.age += dt;
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  const glm::vec3 gravity(0.0f, -9.81f * _settings.gravity, 0.0f);
  // Without the floor, a long frame would reverse the motion: drag 5 with dt 0.3 gives -0.5.
  const float keep = std::max(0.0f, 1.0f - _settings.drag * dt);
  for (Particle& p : _particles) {
    p.velocity = p.velocity * keep + gravity * dt;
    p.position += p.velocity * dt;
  }
  if (!_emitting) return;
  _elapsed += dt;
  // The fraction carries over between frames: at a rate of 10, a count scale of 1 and dt 0.016,
  // each frame adds 0.16, so the seventh emits one particle and keeps 0.12. The cap bounds what a
  // long frame can owe.
  _pending = std::min(_pending + _settings.emissionRate * _countScale * dt, static_cast<float>(_settings.maxParticles));
  const int owed = static_cast<int>(_pending);
  _pending -= static_cast<float>(owed);
  Emit(owed, emitter);
  if (_elapsed < _settings.duration) return;
  if (!_settings.loop) {
    _emitting = false;
    return;
  }
  // The overshoot counts towards the next cycle: 1.05 s into a 1 s loop continues at 0.05.
  // Validated gives looping effects a positive duration, so the divisor is not zero. A frame that
  // spans several cycles still fires a single burst.
  _elapsed = std::fmod(_elapsed, _settings.duration);
  Emit(BurstSize(), emitter);
}

void ParticleEmitter::AppendVertices(std::vector<ParticleVertex>& out) const {
  for (const Particle& p : _particles) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Uses the scale stored at emission, so resizing the emitter leaves existing particles as they
    // are.
    out.push_back({p.position, (_settings.sizeStart + (_settings.sizeEnd - _settings.sizeStart) * t) * p.scale,
                   _settings.colorStart + (_settings.colorEnd - _settings.colorStart) * t});
  }
}

}  // namespace engine
