#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sounds {

/// Interleaved float samples at one rate: what every generator renders into.
struct Buffer {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;

  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

/// 16-bit PCM WAV. Returns false (with the reason on stderr) when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const Buffer& buffer);
/// OGG Vorbis at the given quality (−0.1 to 1). Deterministic: the stream serial is fixed, so the
/// same buffer always gives the same file.
bool WriteOgg(const std::filesystem::path& path, const Buffer& buffer, float quality);

}  // namespace sounds
