#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

/// Plays sounds on its object: one clip with Play/Stop, and any number of overlapping one-shots.
///
/// Settings (JSON): `clip` (a sound asset name, "sounds/hit1"), `volume` [1], `pitch` [1], `loop`
/// [false], `playOnAwake` [false: plays `clip` each time the source is enabled], `outputGroup`
/// ["Sound"; "Music" for music, "" for Master]. The settings are plain members: a change to
/// `volume` or `pitch` reaches the sound already playing at the end of the frame, and `loop`
/// likewise. One-shots take the pitch at the moment they start and follow `volume` (times their
/// own scale) afterwards. Disabling or destroying the source stops everything it plays.
///
/// A source that is disabled or on an inactive object plays nothing (one warning per source): its
/// sound could never be stopped by disabling it.
///
/// Without an AudioSystem (or without a sound device) every operation does nothing and
/// isPlaying() is false.
class AudioSource : public Component {
  TUMBLE_COMPONENT(AudioSource)

 public:
  Asset<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  std::string outputGroup = "Sound";

  /// Animation clips may drive "volume" and "pitch".
  void Reflect(Fields& f) override;
  /// Animation events may call "Play" and "Stop".
  void ReflectOperations(Operations& ops) override;

  /// Starts `clip` from its beginning (restarting it if it plays); one-shots go on.
  void Play();
  /// Stops `clip` and every one-shot of this source.
  void Stop();
  /// Plays `sound` once at `volume` × `volumeScale`, overlapping whatever this source plays.
  void PlayOneShot(const Asset<AudioClip>& sound, float volumeScale = 1.0f);
  void PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale = 1.0f);
  /// The clip or any one-shot still sounding (or held by the global pause).
  bool isPlaying() const;
  /// Seconds into `clip`; 0 when it does not play.
  float time() const;

  ~AudioSource() override;
  void OnEnable() override;
  void OnDisable() override;

  // --- called by AudioSystem at the end of each frame
  void SyncVoices(AudioEngine& audio);

 private:
  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };
  AudioEngine* Audio() const;
  AudioMixer::GroupId Group(AudioEngine& audio);
  /// The engine to play on, or null (with the warning) while this source may not play.
  AudioEngine* AudioToPlay();

  VoiceId _voice;
  std::vector<OneShot> _oneShots;
  bool _registered = false;
  std::string _warnedGroup;
  bool _warnedDisabled = false;
};

}  // namespace engine
