/*
 * Turns WAV and OGG Vorbis data into clips of 16-bit samples, or into sample-free clips that only
 * record where a long OGG file lies. Load first probes the ends of a large OGG file and returns a
 * streamed clip if it is long enough; otherwise it reads the whole file and hands it to Decode.
 * Decode picks a decoder by the first four bytes, and both decoders finish in FromSamples.
 * Failures come back as Error values with the clip's name or path in front, while asserts guard
 * FromSamples against wrong calls from code.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

// Shared by all clips and raised atomically, so clips made on different threads still get distinct
// ids. Counting starts at 1.
std::atomic<std::uint64_t> g_nextClipId{1};

// Sounds longer than this are refused rather than decoded: a corrupt size field must not turn into
// a multi-gigabyte allocation. Ten minutes of stereo at 48 kHz is far beyond any game track.
constexpr std::size_t kMaxFrames = 48000u * 60u * 10u;

// Reads little-endian byte by byte, so the pointer needs no alignment and the host's byte order
// does not matter: 44 AC 00 00 (hex) gives 44100. The caller must make sure four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::int16_t FloatToPcm16(float v) {
  if (!(v == v)) return 0;  // NaN in a float WAV is silence, not undefined conversion
  // Clamped before scaling, since a value outside the 16-bit range could not be converted. 2.0
  // becomes 32767 and -1.0 becomes -32767, so -32768 does not occur.
  const float scaled = std::round(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  return static_cast<std::int16_t>(scaled);
}

struct WavFormat {
  std::uint16_t format = 0;  // 1 integer PCM, 3 IEEE float
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
};

constexpr std::uint16_t kWavePcm = 1;
constexpr std::uint16_t kWaveFloat = 3;
constexpr std::uint16_t kWaveExtensible = 0xFFFE;

Result<WavFormat> ParseFmt(const std::uint8_t* p, std::uint32_t size, const std::string& name) {
  if (size < 16) return Error{name + ": WAV fmt chunk is too short"};
  WavFormat f;
  f.format = ReadU16(p);
  f.channels = ReadU16(p + 2);
  // Capped before the cast so that a huge unsigned rate cannot turn negative. The cap, 1048576, is
  // itself above the 192000 limit, so a capped rate is still refused below.
  f.sampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(p + 4), 1u << 20));
  f.bitsPerSample = ReadU16(p + 14);
  if (f.format == kWaveExtensible) {
    // The sub-format's first two bytes are at offsets 24 and 25, hence at least 26 bytes.
    if (size < 26) return Error{name + ": WAV extensible fmt chunk is too short"};
    f.format = ReadU16(p + 24);  // first two bytes of the sub-format GUID
  }
  if (f.format != kWavePcm && f.format != kWaveFloat) {
    return Error{name + ": unsupported WAV encoding " + std::to_string(f.format) + " (only PCM and float)"};
  }
  if (f.channels < 1 || f.channels > 2) {
    return Error{name + ": " + std::to_string(f.channels) + " channels (only mono and stereo)"};
  }
  if (f.sampleRate < 1000 || f.sampleRate > 192000) {
    return Error{name + ": bad WAV sample rate " + std::to_string(f.sampleRate)};
  }
  // 32 bits is the one size both encodings allow, which is why ConvertSample looks at the format
  // only in its default case.
  const bool intOk = f.format == kWavePcm &&
                     (f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32);
  const bool floatOk = f.format == kWaveFloat && f.bitsPerSample == 32;
  if (!intOk && !floatOk) {
    return Error{name + ": unsupported WAV sample size " + std::to_string(f.bitsPerSample)};
  }
  return f;
}

std::int16_t ConvertSample(const std::uint8_t* p, const WavFormat& f) {
  switch (f.bitsPerSample) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(ReadU16(p));
    case 24:
      // Keeps the upper two of the three little-endian bytes, sign included, and drops the lowest.
      // The 32-bit integer case below does the same with its upper two of four.
      return static_cast<std::int16_t>(ReadU16(p + 1));
    default:
      if (f.format == kWaveFloat) {
        float v;
        const std::uint32_t bits = ReadU32(p);
        std::memcpy(&v, &bits, sizeof v);
        return FloatToPcm16(v);
      }
      return static_cast<std::int16_t>(ReadU16(p + 2));
  }
}

Result<std::shared_ptr<const AudioClip>> DecodeWav(std::span<const std::uint8_t> b, std::string name) {
  if (b.size() < 12 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return Error{name + ": not a WAV file"};
  }
  std::optional<WavFormat> format;
  // The first chunk follows the 12-byte RIFF header. The size in that header is not consulted; the
  // walk is bounded by the span's length.
  std::size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + pos;
    const std::uint32_t declared = ReadU32(chunk + 4);
    const std::size_t available = b.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // A cut-off fmt chunk is an error, whereas a cut-off data chunk is shortened to what is
      // available.
      if (declared > available) return Error{name + ": WAV fmt chunk runs past the end"};
      auto parsed = ParseFmt(chunk + 8, declared, name);
      if (!parsed) return Error{parsed.error()};
      format = *parsed;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!format) return Error{name + ": WAV data chunk before its fmt chunk"};
      // Writers that stream (and crash) leave the size at 0 or too large: take what is there.
      const std::size_t size = std::min<std::size_t>(declared, available);
      // ParseFmt has checked both are positive.
      const auto channels = static_cast<std::size_t>(format->channels);
      const auto sampleBytes = static_cast<std::size_t>(format->bitsPerSample / 8);
      // Rounds down, so a partial last frame is dropped: 1003 bytes of 16-bit stereo give 250
      // frames of 4 bytes. This also keeps the sample reads below within the chunk.
      const std::size_t frames = size / (channels * sampleBytes);
      if (frames > kMaxFrames) return Error{name + ": WAV is too long"};
      std::vector<std::int16_t> samples(frames * channels);
      for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = ConvertSample(chunk + 8 + i * sampleBytes, *format);
      }
      return AudioClip::FromSamples(std::move(name), format->sampleRate, format->channels, std::move(samples));
    }
    // Chunks are padded to an even size; a size that overflows the file ends the walk.
    if (declared > available) break;
    // An odd size skips one pad byte more: a chunk declaring 5 bytes moves pos by 8 + 5 + 1 = 14.
    pos += 8 + static_cast<std::size_t>(declared) + (declared & 1u);
  }
  return Error{name + ": WAV has no data chunk"};
}

Result<std::shared_ptr<const AudioClip>> DecodeOgg(std::span<const std::uint8_t> b, std::string name) {
  if (b.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return Error{name + ": OGG file is too large"};
  }
  int error = 0;
  // The decoder reads straight from b, which must stay alive until the close. Each way out after a
  // successful open has to call stb_vorbis_close, or the decoder leaks.
  stb_vorbis* v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, nullptr);
  if (!v) return Error{name + ": not a readable OGG Vorbis stream (error " + std::to_string(error) + ")"};
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels < 1 || info.channels > 2) {
    stb_vorbis_close(v);
    return Error{name + ": " + std::to_string(info.channels) + " channels (only mono and stereo)"};
  }
  std::vector<std::int16_t> samples;
  // Used to refuse a long stream early and to size the buffer. The loop checks the limit again, on
  // what was really decoded.
  const unsigned total = stb_vorbis_stream_length_in_samples(v);
  if (total > kMaxFrames) {
    stb_vorbis_close(v);
    return Error{name + ": OGG is too long"};
  }
  const auto channels = static_cast<std::size_t>(info.channels);  // 1 or 2, checked above
  samples.reserve(static_cast<std::size_t>(total) * channels);
  short block[4096];
  for (;;) {
    // The last argument counts shorts but the result counts frames per channel: the block holds
    // 2048 stereo frames, and got = 2048 then means 4096 shorts to append.
    const int got =
        stb_vorbis_get_samples_short_interleaved(v, info.channels, block, static_cast<int>(std::size(block)));
    if (got <= 0) break;
    samples.insert(samples.end(), block, block + static_cast<std::size_t>(got) * channels);
    if (samples.size() / channels > kMaxFrames) {
      stb_vorbis_close(v);
      return Error{name + ": OGG is too long"};
    }
  }
  stb_vorbis_close(v);
  if (samples.empty()) return Error{name + ": OGG has no audio"};
  return AudioClip::FromSamples(std::move(name), static_cast<int>(info.sample_rate), info.channels, std::move(samples));
}

constexpr std::size_t kOggPageHeader = 27;

/// What the first and last pages of an OGG Vorbis file say: enough to stream it without opening
/// the decoder.
struct OggProbe {
  int channels = 0;
  int sampleRate = 0;
  std::size_t frames = 0;
};

/// The identification header sits alone in the first page; the granule position of the last
/// page is the stream's length in sample frames. nullopt when either is not where it belongs:
/// the caller then decodes the file whole, which names what is wrong.
std::optional<OggProbe> ProbeOgg(std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail) {
  if (head.size() < kOggPageHeader || std::memcmp(head.data(), "OggS", 4) != 0) return std::nullopt;
  const std::size_t segments = head[26];
  // The header is followed by one length byte per segment, then the packet data: with one segment
  // the packet starts at byte 28.
  const std::size_t packet = kOggPageHeader + segments;
  // The 16 bytes cover the packet up to the end of the sample rate: type byte and "vorbis" first,
  // channels at offset 11, rate at 12 to 15.
  if (head.size() < packet + 16 || head[packet] != 1 || std::memcmp(head.data() + packet + 1, "vorbis", 6) != 0) {
    return std::nullopt;
  }
  OggProbe probe;
  probe.channels = head[packet + 11];
  // A rate too large for int turns negative in the cast and fails the range check below.
  probe.sampleRate = static_cast<int>(ReadU32(head.data() + packet + 12));
  const std::uint32_t serial = ReadU32(head.data() + 14);
  if (probe.channels < 1 || probe.channels > 2 || probe.sampleRate < 1000 || probe.sampleRate > 192000) {
    return std::nullopt;
  }
  // The last page that carries a granule position; pages that finish no packet carry -1.
  for (std::size_t at = tail.size() >= kOggPageHeader ? tail.size() - kOggPageHeader + 1 : 0; at-- > 0;) {
    // Walks backwards from the last place where a whole 27-byte header fits: for a 100-byte tail,
    // at starts at 74 and the first position tried is 73.
    const std::uint8_t* page = tail.data() + at;
    // The serial must match the first page's, which passes over pages of other streams and most
    // chance occurrences of "OggS" in compressed data.
    if (std::memcmp(page, "OggS", 4) != 0 || ReadU32(page + 14) != serial) continue;
    const std::uint64_t granule =
        static_cast<std::uint64_t>(ReadU32(page + 6)) | static_cast<std::uint64_t>(ReadU32(page + 10)) << 32;
    if (granule == ~std::uint64_t{0}) continue;
    // An over-long stream is not reported here: Load falls back to decoding the file, and
    // DecodeOgg returns the error.
    if (granule == 0 || granule > kMaxFrames) return std::nullopt;
    probe.frames = static_cast<std::size_t>(granule);
    return probe;
  }
  return std::nullopt;
}

Result<std::vector<std::uint8_t>> ReadRange(std::ifstream& in, std::streamoff from, std::size_t size,
                                            const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes(size);
  in.seekg(from);
  // Fewer than size bytes counts as a failure, so a returned vector is completely filled.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return Error{path.string() + ": read failed"};
  }
  return bytes;
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : _name(std::move(name)),
      _sampleRate(sampleRate),
      _channels(channels),
      _samples(std::move(samples)),
      _id(g_nextClipId.fetch_add(1)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<std::int16_t> samples) {
  assert((channels == 1 || channels == 2) && "AudioClip: only mono and stereo clips exist");
  assert(sampleRate > 0 && "AudioClip: the sample rate must be positive");
  assert(samples.size() % static_cast<std::size_t>(channels) == 0 && "AudioClip: samples must hold whole frames");
  return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

Result<std::shared_ptr<const AudioClip>> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    return DecodeWav(bytes, std::move(name));
  }
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    return DecodeOgg(bytes, std::move(name));
  }
  return Error{name + ": neither a WAV nor an OGG file"};
}

Result<std::shared_ptr<const AudioClip>> AudioClip::Load(const std::filesystem::path& path) {
  // Opened at the end so that tellg gives the file's size; ReadRange seeks before each read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Error{path.string() + ": cannot open"};
  const std::streamoff size = in.tellg();
  if (size < 0) return Error{path.string() + ": cannot tell its size"};
  // Room for the first page's identification header, and for the last page whole (at most
  // 255 segments of 255 bytes behind its header).
  constexpr std::size_t kHeadBytes = 4096;
  constexpr std::size_t kTailBytes = 65536 + 512;
  const auto fileSize = static_cast<std::size_t>(size);
  // Only files above 70144 bytes (4096 + 66048) are probed, so head and tail do not overlap and
  // the tail's offset cannot be negative. Smaller files are decoded whole, however long they play.
  if (fileSize > kHeadBytes + kTailBytes) {
    auto head = ReadRange(in, 0, kHeadBytes, path);
    if (!head) return Error{head.error()};
    if (std::memcmp(head->data(), "OggS", 4) == 0) {
      auto tail = ReadRange(in, size - static_cast<std::streamoff>(kTailBytes), kTailBytes, path);
      if (!tail) return Error{tail.error()};
      const std::optional<OggProbe> probe = ProbeOgg(*head, *tail);
      // Strictly longer: at 48000 Hz, 480000 frames are exactly 10 s and get decoded, 480001
      // stream.
      if (probe && static_cast<double>(probe->frames) / probe->sampleRate > kStreamAboveSeconds) {
        // Built without samples and still non-const, so the stream fields can be filled in before
        // the clip is shared. Setting _streamPath is what makes streamed() true and frames() use
        // _streamFrames.
        std::shared_ptr<AudioClip> clip(new AudioClip(path.string(), probe->sampleRate, probe->channels, {}));
        clip->_streamPath = path;
        clip->_streamFrames = probe->frames;
        return std::shared_ptr<const AudioClip>(std::move(clip));
      }
    }
  }
  auto bytes = ReadRange(in, 0, fileSize, path);
  if (!bytes) return Error{bytes.error()};
  return Decode(*bytes, path.string());
}

}  // namespace engine
