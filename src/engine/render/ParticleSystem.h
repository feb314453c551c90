#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/ParticleEmitter.h"

namespace engine {

/// A particle effect on an object: bursts and emission with lifetimes, speeds, and size and
/// colour over each particle's life (see ParticleSettings; the JSON keys are its member names).
/// Advanced in Update by game time, so slow motion slows it. With `playOnAwake` it starts when
/// its object awakes; with `destroyWhenDone` its object removes itself once it has played and
/// its last particle has died (hit and burst effects spawned from templates).
///
/// JSON: `{"type": "ParticleSystem", "burstCount": 30, "colorStart": "#FFE066", "sizeEnd": 0}`.
class ParticleSystem : public Component {
  TUMBLE_COMPONENT(ParticleSystem)

  ParticleSettings settings;
  bool playOnAwake = true;
  bool destroyWhenDone = true;
  /// Advanced in Update by game time; false leaves that to Advance, for an effect shown while the
  /// game's clock stands still (a replay's). Not a designer setting.
  bool followsGameTime = true;

  void Reflect(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Advances by `dt` seconds now, as Update does by the frame's game time.
  void Advance(float dt);

  void Play();
  void Stop() { _emitter.Stop(); }
  void Clear() { _emitter.Clear(); }
  bool isPlaying() const { return _emitter.alive(); }
  const ParticleEmitter& emitter() const { return _emitter; }

 private:
  ParticleEmitter _emitter;
  bool _played = false;
};

}  // namespace engine
