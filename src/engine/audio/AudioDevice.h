#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Result.h"

// OpenAL's handles, without pulling its headers into every user of the audio layer.
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

struct AudioDeviceSettings {
  /// Mix into OpenAL Soft's loopback device, in blocks the caller asks for, instead of a sound
  /// card: how headless runs and tests get a deterministic mix they can record.
  bool loopback = false;
  /// Output device to open; empty for the system default. Ignored for loopback.
  std::string deviceName;
  int sampleRate = 44100;
};

/// The thin OpenAL Soft backend: one device and its context, the clip buffers uploaded to it, and
/// (for loopback) rendering blocks of the mix. Output is always stereo.
///
/// Opening an output device that fails (a machine without a sound card, where OpenAL Soft's ALSA or
/// PulseAudio backend finds nothing) falls back to the loopback device with exactly one warning, so
/// the game still starts and its sounds still run their course, silently; the owner keeps
/// rendering blocks as it would for a headless run.
class AudioDevice {
 public:
  static Result<std::unique_ptr<AudioDevice>> Open(const AudioDeviceSettings& settings);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// True when this device is mixed by Render (asked for, or fallen back to).
  bool loopback() const { return _loopback; }
  int sampleRate() const { return _sampleRate; }
  /// "loopback" or the output device's name, for the log.
  const std::string& description() const { return _description; }
  bool directChannels() const { return _directChannels; }

  /// Makes this device's context the current OpenAL context (there is one per process).
  void MakeCurrent() const;

  /// Loopback only: mixes `out.size() / 2` stereo frames, interleaved floats.
  void Render(std::span<float> out);

  /// The OpenAL buffer holding `clip`, uploaded on first use. 0 if OpenAL refused it.
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
  /// Deletes the buffers of clips nobody holds any more. Call when no source still plays them:
  /// voices hold their clip, so a clip that is gone is played by nothing.
  void CollectBuffers();
  std::size_t bufferCount() const { return _buffers.size(); }

 private:
  AudioDevice() = default;
  static Result<std::unique_ptr<AudioDevice>> OpenLoopback(int sampleRate);

  struct CachedBuffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned buffer = 0;
  };

  ALCdevice_struct* _device = nullptr;
  ALCcontext_struct* _context = nullptr;
  bool _loopback = false;
  bool _directChannels = false;
  int _sampleRate = 44100;
  std::string _description;
  void* _render = nullptr;  // alcRenderSamplesSOFT
  std::unordered_map<std::uint64_t, CachedBuffer> _buffers;
};

}  // namespace engine
