#pragma once

#include <cassert>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

/// A decoded sound: 16-bit samples, mono or stereo, interleaved, at its own sample rate. Clips are
/// immutable once made and shared (`std::shared_ptr<const AudioClip>`) between the asset cache and
/// every voice that plays them, so a clip outlives any sound still using it. Making a clip needs no
/// audio device: the device uploads it on first play.
///
/// A long OGG file (music) is not decoded when loaded: Load reads only its first and last pages
/// for the format and length, and every voice that plays it decodes the file as it plays
/// (AudioStream). Such a clip is streamed() and holds no samples: a track that never plays costs
/// neither the decoding nor the memory, and one that plays is never held whole.
class AudioClip {
 public:
  /// OGG files longer than this stream; shorter ones (effects) are decoded once, up front.
  static constexpr double kStreamAboveSeconds = 10.0;

  /// Reads a WAV (PCM 8/16/24/32-bit or 32-bit float) or OGG Vorbis file, chosen by the file's
  /// first bytes, and decodes it unless it streams. Fails, naming the file, on unreadable or
  /// malformed data and on more than two channels. A streamed file whose audio turns out broken
  /// past its first page fails when played instead, with one error naming it.
  static Result<std::shared_ptr<const AudioClip>> Load(const std::filesystem::path& path);

  /// Decodes WAV or OGG bytes; `name` names the clip and the data in error messages.
  static Result<std::shared_ptr<const AudioClip>> Decode(std::span<const std::uint8_t> bytes, std::string name);

  /// A clip made in code. `samples.size()` must be a multiple of `channels` (1 or 2).
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples);

  const std::string& name() const { return _name; }
  int sampleRate() const { return _sampleRate; }
  int channels() const { return _channels; }
  /// Sample frames (one value per channel each).
  std::size_t frames() const {
    return streamed() ? _streamFrames : _samples.size() / static_cast<std::size_t>(_channels);
  }
  /// Decoded while it plays, from streamPath(); samples() is empty.
  bool streamed() const { return !_streamPath.empty(); }
  const std::filesystem::path& streamPath() const { return _streamPath; }
  /// Duration in seconds at pitch 1.
  double length() const { return static_cast<double>(frames()) / _sampleRate; }
  const std::vector<std::int16_t>& samples() const { return _samples; }
  /// One sample as a float in [-1, 1). Not for a streamed clip, which holds none.
  float Sample(std::size_t frame, int channel) const {
    assert(!streamed() && "AudioClip::Sample: a streamed clip holds no samples");
    return _samples[frame * static_cast<std::size_t>(_channels) + static_cast<std::size_t>(channel)] / 32768.0f;
  }
  /// Unique for the life of the process, unlike the clip's address: the device's buffer cache
  /// keys on it.
  std::uint64_t id() const { return _id; }

 private:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

  std::string _name;
  int _sampleRate;
  int _channels;
  std::vector<std::int16_t> _samples;
  std::filesystem::path _streamPath;
  std::size_t _streamFrames = 0;
  std::uint64_t _id;
};

}  // namespace engine
