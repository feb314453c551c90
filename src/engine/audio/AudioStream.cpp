#include "engine/audio/AudioStream.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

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

AudioStream::~AudioStream() { stb_vorbis_close(_vorbis); }

std::size_t AudioStream::Read(std::span<std::int16_t> out, bool loop) {
  const std::size_t wanted = out.size() / static_cast<std::size_t>(_channels);
  std::size_t written = 0;
  bool rewound = false;
  while (written < wanted) {
    const int got = stb_vorbis_get_samples_short_interleaved(
        _vorbis, _channels, out.data() + written * static_cast<std::size_t>(_channels),
        static_cast<int>((wanted - written) * static_cast<std::size_t>(_channels)));
    if (got > 0) {
      written += static_cast<std::size_t>(got);
      rewound = false;
      continue;
    }
    // A second end straight after rewinding: the stream has no audio to loop.
    if (!loop || rewound || !stb_vorbis_seek_start(_vorbis)) break;
    rewound = true;
  }
  return written;
}

}  // namespace engine
