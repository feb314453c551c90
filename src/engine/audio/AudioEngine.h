#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Result.h"

namespace engine {

/// How the sound layer starts.
struct AudioSettings {
  /// Mix into the loopback device, one block per frame of the frame time handed to Update: the mix
  /// then depends only on what was played when, never on the machine.
  bool headless = false;
  /// Non-empty: write the mix to this WAV file. Recording needs the loopback device, so a windowed
  /// run that records mixes silently too.
  std::filesystem::path recordPath;
  /// Output device of a windowed run; empty for the system default.
  std::string deviceName;
  int sampleRate = 44100;
  /// Voices sounding at once; a one-shot beyond this takes the voice of the oldest one-shot.
  int voices = 64;
};

/// A playing sound. Default-constructed (or once its sound ended and its voice was reused) it
/// names nothing and every operation on it does nothing.
struct VoiceId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const VoiceId&) const = default;
};

struct VoiceSettings {
  float volume = 1.0f;  ///< linear, 0 and up
  float pitch = 1.0f;   ///< playback speed; 1.5 plays a clip in two thirds of its length
  bool loop = false;
  AudioMixer::GroupId group = 0;  ///< mixer group; 0 is Master
};

/// The sound layer below the components: the device, the mixer, a pool of voices (OpenAL sources)
/// and the global pause. Owned by the AudioSystem; usable on its own (tests drive it directly).
/// Main thread only.
class AudioEngine {
 public:
  /// Opens the device (see AudioDevice for the fallback of a windowed run) and the recording.
  /// Fails when no OpenAL device at all can be had or the recording cannot be created.
  static Result<std::unique_ptr<AudioEngine>> Create(const AudioSettings& settings);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  AudioMixer& mixer() { return *_mixer; }
  const AudioMixer& mixer() const { return *_mixer; }
  const std::shared_ptr<AudioMixer>& sharedMixer() const { return _mixer; }
  /// Routes every voice through `mixer` from now on (a designer-authored layout replacing the
  /// default one). Voices keep their group ids, so the new mixer should list the same groups first.
  void SetMixer(std::shared_ptr<AudioMixer> mixer);

  /// Starts `clip` from its beginning on a free voice. While the global pause is on the voice waits
  /// and starts when the pause ends. Returns an empty id for a null or empty clip, or when every
  /// voice is held by a looping sound. A streamed clip gets its own decoder on the voice, fed to
  /// OpenAL as a queue of short buffers that Update keeps ahead of the mix; one that cannot be
  /// opened does not play (one error per clip).
  VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
  void Stop(VoiceId voice);
  /// Sounding, or held by the global pause. False once a one-shot has played to its end.
  bool IsPlaying(VoiceId voice) const;
  void SetVolume(VoiceId voice, float volume);
  void SetPitch(VoiceId voice, float pitch);
  void SetLoop(VoiceId voice, bool loop);
  void SetGroup(VoiceId voice, AudioMixer::GroupId group);
  /// Seconds into the clip (at its own rate); 0 for a voice that is gone.
  float PlaybackPosition(VoiceId voice) const;

  /// The global pause: holds every voice where it is and resumes each on release. Voices started
  /// meanwhile wait and start on release.
  void SetPaused(bool paused);
  bool paused() const { return _paused; }

  /// End of frame: voices take changed mixer volumes, a loopback device mixes `frameSeconds` of
  /// sound (carrying the fraction of a sample frame to the next call) into the recording, and
  /// voices whose sound ended are freed.
  void Update(double frameSeconds);

  /// Loopback only: the block Update mixed last, interleaved stereo floats.
  std::span<const float> lastBlock() const { return _block; }
  bool loopback() const { return _device->loopback(); }
  bool recording() const { return _recorder.isOpen(); }
  /// Finishes the WAV file now (the destructor does too).
  void StopRecording() { _recorder.Close(); }
  int sampleRate() const { return _device->sampleRate(); }
  int activeVoices() const;
  int voiceCapacity() const { return static_cast<int>(_voices.size()); }
  const AudioDevice& device() const { return *_device; }

 private:
  struct QueuedBuffer {
    unsigned buffer = 0;
    std::size_t frames = 0;
  };
  struct Voice {
    unsigned source = 0;
    std::uint32_t generation = 1;
    bool active = false;
    bool heldByPause = false;
    std::shared_ptr<const AudioClip> clip;
    VoiceSettings settings;
    std::uint64_t startOrder = 0;
    // --- a streamed clip only
    std::unique_ptr<AudioStream> stream;
    std::deque<QueuedBuffer> queued;     ///< oldest first, as OpenAL plays them
    std::vector<unsigned> spareBuffers;  ///< this voice's stream buffers not queued; kept for reuse
    std::uint64_t framesPlayed = 0;      ///< frames of the buffers already played and taken back
    bool streamEnded = false;            ///< the decoder gave its last frame; the queue plays out
  };

  AudioEngine() = default;
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  void ApplyGain(const Voice& v) const;
  void Release(Voice& v);
  Voice* FreeVoice();
  /// Takes back the buffers the source has played and queues decoded ones until at least
  /// `deviceFrames` of the device's frames (at the voice's pitch) are queued ahead of the mix.
  void FeedStream(Voice& v, std::size_t deviceFrames);

  std::unique_ptr<AudioDevice> _device;
  std::shared_ptr<AudioMixer> _mixer = std::make_shared<AudioMixer>();
  std::vector<Voice> _voices;
  WavWriter _recorder;
  std::vector<float> _block;
  double _pendingFrames = 0.0;
  std::uint64_t _appliedMixerVersion = 0;
  const AudioMixer* _appliedMixer = nullptr;
  std::uint64_t _nextStartOrder = 1;
  bool _paused = false;
  bool _warnedPoolFull = false;
  int _framesSinceCollect = 0;
  std::vector<std::int16_t> _streamBlock;
  std::vector<std::uint64_t> _brokenStreams;  ///< clips whose stream failed to open, told once
};

}  // namespace engine
