/*
 * Writes float samples as 16-bit PCM behind a 44-byte WAV header. Open puts down a header for zero
 * frames, Write appends samples and counts frames, and WriteHeader goes back to the start of the
 * file to refresh the sizes. `_frames` holds what was written, and `_framesAtHeader` what the
 * header last described.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Stores the lowest byte first, as WAV requires, whatever the host's byte order: 192036 becomes 24
// EE 02 00 in hex.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// A RIFF file cannot describe more than 4 GiB; past that the header says "as much as fits".
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

Result<void> WavWriter::Open(const std::filesystem::path& path, int sampleRate, int channels) {
  Close();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Error{path.string() + ": cannot write: " + std::strerror(errno)};
  _file = f;
  _path = path;
  _sampleRate = sampleRate;
  _channels = channels;
  _frames = 0;
  _framesAtHeader = 0;
  WriteHeader();
  return {};
}

void WavWriter::WriteHeader() {
  // One second of 48000 Hz stereo is 48000 × 2 × 2 = 192000 bytes, giving a RIFF size of 192036.
  // The cap keeps that sum within 32 bits.
  const std::uint64_t bytes =
      std::min<std::uint64_t>(_frames * static_cast<std::uint64_t>(_channels) * 2, kMaxDataBytes);
  std::uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  PutU32(h + 4, static_cast<std::uint32_t>(36 + bytes));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutU32(h + 16, 16);
  PutU16(h + 20, 1);
  PutU16(h + 22, static_cast<std::uint16_t>(_channels));
  PutU32(h + 24, static_cast<std::uint32_t>(_sampleRate));
  PutU32(h + 28, static_cast<std::uint32_t>(_sampleRate * _channels * 2));
  PutU16(h + 32, static_cast<std::uint16_t>(_channels * 2));
  PutU16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  PutU32(h + 40, static_cast<std::uint32_t>(bytes));
  // On the first call the position is 0, so the file is left just behind the new header, where
  // samples begin. Later calls return to the old end, or the next Write would overwrite earlier
  // sound.
  const long end = std::ftell(_file);
  std::fseek(_file, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, _file);
  if (end > 0) std::fseek(_file, end, SEEK_SET);
  _framesAtHeader = _frames;
}

void WavWriter::Write(std::span<const float> samples) {
  if (!_file || samples.empty()) return;
  std::vector<std::uint8_t> out(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // NaN is the one value unequal to itself and becomes silence, as clamp would let it through to
    // lround. Otherwise 0.5 gives 16384 and -1 gives -32767.
    const float v = samples[i] == samples[i] ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    PutU16(out.data() + 2 * i, static_cast<std::uint16_t>(s));
  }
  if (std::fwrite(out.data(), 1, out.size(), _file) != out.size()) {
    Log::Error("Audio recording stopped, cannot write " + _path.string());
    // Close() is not used here because it would write the header again to the file that just
    // failed.
    std::fclose(_file);
    _file = nullptr;
    return;
  }
  _frames += samples.size() / static_cast<std::size_t>(_channels);
  if (_frames - _framesAtHeader >= static_cast<std::uint64_t>(_sampleRate)) WriteHeader();
}

void WavWriter::Close() {
  if (!_file) return;
  WriteHeader();
  std::fclose(_file);
  _file = nullptr;
}

}  // namespace engine
