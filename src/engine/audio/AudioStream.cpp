#include "engine/audio/AudioStream.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// The worker stays this many blocks ahead of the reader: with the voice's own queue that is well
// over a second of sound, and a quarter of a megabyte for a stereo track.
constexpr std::size_t kBlocksAhead = 8;
constexpr std::size_t kBlockFrames = 4096;

}  // namespace

Result<std::unique_ptr<AudioStream>> AudioStream::Open(const AudioClip& clip) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(clip.streamPath().c_str(), &error, nullptr);
  if (!v) {
    return Error{clip.name() + ": not a readable OGG Vorbis stream (error " + std::to_string(error) + ")"};
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels != clip.channels() || static_cast<int>(info.sample_rate) != clip.sampleRate()) {
    stb_vorbis_close(v);
    return Error{clip.name() + ": the file's format changed since it was loaded"};
  }
  return std::unique_ptr<AudioStream>(new AudioStream(v, info.channels));
}

AudioStream::AudioStream(stb_vorbis* vorbis, int channels)
    : _vorbis(vorbis), _channels(channels), _worker([this] { Decode(); }) {}

AudioStream::~AudioStream() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _changed.notify_all();
  _worker.join();
  stb_vorbis_close(_vorbis);
}

void AudioStream::Decode() {
  const auto channels = static_cast<std::size_t>(_channels);
  bool emptySinceRewind = true;
  for (;;) {
    {
      std::unique_lock lock(_mutex);
      _changed.wait(lock, [this] { return _stopping || _ready.size() < kBlocksAhead; });
      if (_stopping) return;
    }
    // Decoding happens outside the lock: only this thread touches the decoder.
    Block block(kBlockFrames * channels);
    const int got =
        stb_vorbis_get_samples_short_interleaved(_vorbis, _channels, block.data(), static_cast<int>(block.size()));
    const bool atEnd = got <= 0;
    block.resize(atEnd ? 0 : static_cast<std::size_t>(got) * channels);
    const bool failed = atEnd && (emptySinceRewind || !stb_vorbis_seek_start(_vorbis));
    emptySinceRewind = atEnd;
    {
      std::lock_guard lock(_mutex);
      _ready.push_back(std::move(block));
      _failed = failed;
    }
    _changed.notify_all();
    if (failed) return;
  }
}

std::size_t AudioStream::Read(std::span<std::int16_t> out, bool loop) {
  const auto channels = static_cast<std::size_t>(_channels);
  const std::size_t wanted = out.size() / channels;
  std::size_t written = 0;
  bool endSinceSound = false;
  while (written < wanted) {
    if (_currentAt == _current.size()) {
      std::unique_lock lock(_mutex);
      _changed.wait(lock, [this] { return !_ready.empty() || _failed; });
      if (_ready.empty()) break;  // the worker gave up: nothing more will come
      _current = std::move(_ready.front());
      _ready.pop_front();
      _currentAt = 0;
      lock.unlock();
      _changed.notify_all();
      if (_current.empty()) {
        // The end of the track. A second end with no sound between: nothing to loop.
        if (!loop || endSinceSound) break;
        endSinceSound = true;
        continue;
      }
    }
    const std::size_t frames = std::min(wanted - written, (_current.size() - _currentAt) / channels);
    std::memcpy(out.data() + written * channels, _current.data() + _currentAt,
                frames * channels * sizeof(std::int16_t));
    written += frames;
    _currentAt += frames * channels;
    endSinceSound = false;
  }
  return written;
}

}  // namespace engine
