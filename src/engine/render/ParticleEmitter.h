#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// The settings of a particle effect, with defaults for a small white puff. Checked by
/// `Validated()` once, where the effect is made.
struct ParticleSettings {
  int burstCount = 24;        ///< particles emitted at once when played
  float emissionRate = 0.0f;  ///< further particles per second while emitting
  float duration = 0.0f;      ///< seconds of emission after the burst
  bool loop = false;          ///< emit again and again (burst each cycle)
  float lifetimeMin = 0.35f;  ///< seconds; each particle draws between min and max
  float lifetimeMax = 0.7f;
  float speedMin = 1.5f;  ///< metres per second
  float speedMax = 4.0f;
  float sizeStart = 0.25f;                       ///< metres across, at birth
  float sizeEnd = 0.0f;                          ///< at death; in between it eases linearly
  glm::vec4 colorStart{1.0f, 1.0f, 1.0f, 1.0f};  ///< sRGB and alpha, at birth
  glm::vec4 colorEnd{1.0f, 1.0f, 1.0f, 0.0f};    ///< at death
  float gravity = 0.0f;                          ///< multiples of 9.81 m/s² downwards
  float drag = 0.0f;                             ///< fraction of speed lost per second
  float spreadAngle = 180.0f;                    ///< degrees around the emitter's +Y; 180 is every direction
  float startRadius = 0.0f;                      ///< particles start within this distance of the emitter
  int maxParticles = 512;
  bool additive = false;  ///< glow: colours add to the picture instead of covering it

  /// The same settings with every value in range (min ≤ max, sizes and counts not negative).
  ParticleSettings Validated() const;
};

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float scale = 1.0f;  ///< the emitter's scale at birth, applied to the size
};

/// What the renderer draws per particle: a camera-facing soft disc.
struct ParticleVertex {
  glm::vec3 position;
  float size;
  glm::vec4 color;
};

/// The simulation of one effect, in world space: particles stay where they were emitted when the
/// emitter moves. Owned by a ParticleSystem component; advanced once per frame by game time.
class ParticleEmitter {
 public:
  explicit ParticleEmitter(const ParticleSettings& settings = {}, std::uint32_t seed = 1);

  const ParticleSettings& settings() const { return _settings; }
  void SetSettings(const ParticleSettings& settings) { _settings = settings.Validated(); }
  /// Scales the burst and the rate (quality levels draw fewer particles). At least one particle
  /// of a burst remains.
  void SetCountScale(float scale) { _countScale = scale < 0.0f ? 0.0f : scale; }

  /// Starts emitting from `emitter` (its translation and +Y axis) with a burst; a playing effect
  /// bursts again.
  void Play(const glm::mat4& emitter);
  /// Stops emitting; living particles live on.
  void Stop() { _emitting = false; }
  /// Stops emitting and removes every particle.
  void Clear();
  /// Advances by `dt` seconds; `emitter` is where continuous emission comes from now.
  void Update(float dt, const glm::mat4& emitter);

  bool emitting() const { return _emitting; }
  /// Emitting, or particles still alive: the effect is not finished.
  bool alive() const { return _emitting || !_particles.empty(); }
  const std::vector<Particle>& particles() const { return _particles; }
  /// Appends the drawable form of every particle.
  void AppendVertices(std::vector<ParticleVertex>& out) const;

 private:
  void Emit(int count, const glm::mat4& emitter);
  int BurstSize() const;
  float Random01();

  ParticleSettings _settings;
  std::vector<Particle> _particles;
  std::uint32_t _state;
  float _countScale = 1.0f;
  bool _emitting = false;
  float _elapsed = 0.0f;
  float _pending = 0.0f;  // fractional particles owed by the emission rate
};

}  // namespace engine
