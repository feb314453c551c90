#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSource;

/// The sound subsystem: owns the AudioEngine, knows every enabled AudioSource and, at the end of
/// each frame (EndFrame, the last phase of Engine::RunFrame), hands the sources' volumes and
/// pitches to their voices and mixes one frame of sound (headless: exactly the unscaled frame time,
/// so a run with the same script and seed records the same sound).
///
/// Sounds are not placed in space: a casual game's hits and clicks read best at one level
/// wherever the camera stands, and music is stereo as authored.
///
/// Without any OpenAL device the system still exists, with one error in the log: sources are
/// then silent, never playing, and the mixer still holds its volumes.
class AudioSystem : public Subsystem {
 public:
  /// Opens the sound layer; the app passes `{.headless = ..., .recordPath = ...}` from its command
  /// line (`--headless`, `--record-audio FILE`). Add the result with Engine::AddSubsystem.
  static std::unique_ptr<AudioSystem> Create(const AudioSettings& settings);
  ~AudioSystem() override;

  /// The live mixer (also the asset every mixer name loads, see RegisterAudioAssets).
  AudioMixer& mixer() { return *_mixer; }
  const std::shared_ptr<AudioMixer>& sharedMixer() const { return _mixer; }
  /// Makes `mixer` the one every voice goes through (the designer's layout replacing the default).
  void UseMixer(std::shared_ptr<AudioMixer> mixer);

  /// The global pause (AudioListener::SetPause forwards here).
  void SetPaused(bool paused);
  bool paused() const { return _paused; }

  /// Null when no device could be opened.
  AudioEngine* audio() { return _engine.get(); }
  /// Finishes the `--record-audio` file now (destruction does too): the app calls this before it
  /// reports the run as done.
  void StopRecording();

  void EndFrame() override;

  // --- called by AudioSource
  void Add(AudioSource& source);
  void Remove(AudioSource& source);

 private:
  AudioSystem() = default;

  std::unique_ptr<AudioEngine> _engine;
  std::shared_ptr<AudioMixer> _mixer;
  std::vector<AudioSource*> _sources;
  bool _paused = false;
};

}  // namespace engine
