#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Result.h"

struct stb_vorbis;

namespace engine {

/// One voice's decoder of a streamed clip. A worker thread decodes the OGG file ahead of the voice
/// into a few blocks, so a frame's audio update only copies decoded sound into OpenAL; Read waits
/// for a block the worker has not finished. What Read returns is therefore the same, frame for
/// frame, however fast the worker runs: recordings repeat exactly.
class AudioStream {
 public:
  /// Opens the clip's file. Fails, naming it, when it cannot be read as OGG Vorbis or no longer
  /// matches the format the clip was loaded with.
  static Result<std::unique_ptr<AudioStream>> Open(const AudioClip& clip);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  /// Fills up to `out.size() / channels` frames of `out` (interleaved) and returns how many it
  /// wrote. At the end of the track a looping read goes on from the beginning in the same block,
  /// so the loop has no gap; a read that is not looping stops there with what was left (the next
  /// read starts the track again).
  std::size_t Read(std::span<std::int16_t> out, bool loop);

 private:
  /// A decoded block, or (empty) the end of the track: the worker rewinds after it, so whether the
  /// track loops is the reader's choice at the moment it gets there.
  using Block = std::vector<std::int16_t>;

  AudioStream(stb_vorbis* vorbis, int channels);
  void Decode();

  stb_vorbis* _vorbis;
  int _channels;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<Block> _ready;  ///< guarded by _mutex
  bool _stopping = false;    ///< guarded by _mutex
  bool _failed = false;      ///< guarded by _mutex: the track has no audio to loop
  Block _current;            ///< the reader's block, and how far it has read into it
  std::size_t _currentAt = 0;
  std::thread _worker;
};

}  // namespace engine
