#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/core/Result.h"

struct stb_vorbis;

namespace engine {

/// One voice's decoder of a streamed clip: reads the OGG file a block at a time as the voice plays.
class AudioStream {
 public:
  /// Opens the clip's file. Fails, naming it, when it cannot be read as OGG Vorbis or no longer
  /// matches the format the clip was loaded with.
  static Result<std::unique_ptr<AudioStream>> Open(const AudioClip& clip);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  /// Decodes up to `out.size() / channels` frames into `out` (interleaved) and returns how many it
  /// wrote. At the end of the track a looping read goes on from the beginning in the same block,
  /// so the loop has no gap; a read that is not looping returns what was left, then 0.
  std::size_t Read(std::span<std::int16_t> out, bool loop);

 private:
  AudioStream(stb_vorbis* vorbis, int channels) : _vorbis(vorbis), _channels(channels) {}
  stb_vorbis* _vorbis;
  int _channels;
};

}  // namespace engine
