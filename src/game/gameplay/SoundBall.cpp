/*
 * Plays the impact clip on request once the delay since the last play has passed, and notes each
 * one-shot for the replay.
 */
#include "game/gameplay/SoundBall.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/replay/ReplaySystem.h"

namespace game {

void SoundBall::Reflect(engine::Fields& f) {
  f("audioSource", audioSource)("clip", clip)("delayBetweenPlay", delayBetweenPlay);
}

void SoundBall::Awake() {
  if (audioSource) _defaultVolume = audioSource->volume;
}

void SoundBall::TryPlay() {
  engine::Engine& e = engine::Engine::Get();
  const double now = e.time().time();
  if (!(_nextTimePlay < now) || !audioSource) return;
  // Scales the volume stored in Awake, not the source's current one, so random factors don't
  // compound from hit to hit.
  audioSource->volume = e.random().Range(0.8f, 1.2f) * _defaultVolume;
  if (clip) {
    audioSource->PlayOneShot(clip);
    ReplayEffect replayed;
    replayed.time = now;
    replayed.clip = clip;
    replayed.pitch = audioSource->pitch;
    replayed.volume = audioSource->volume;
    ReplaySystem::NoteEffect(replayed);
  }
  _nextTimePlay = now + static_cast<double>(delayBetweenPlay);
}

}  // namespace game
