#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

#include "engine/core/Result.h"

namespace engine {

/// Streams 16-bit PCM to a WAV file: the recorder behind `--record-audio`. Float samples are
/// clipped to [-1, 1]. The header's sizes are brought up to date every second of sound and on
/// Close, so a run that dies mid-way still leaves a playable file.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  /// Creates (or truncates) `path`. Fails with the path and the reason.
  Result<void> Open(const std::filesystem::path& path, int sampleRate, int channels);
  /// Appends interleaved frames (`samples.size()` a multiple of the channel count). A write error
  /// is reported once, in the log, and closes the file.
  void Write(std::span<const float> samples);
  /// Finishes the header and closes the file; harmless when not open.
  void Close();

  bool isOpen() const { return _file != nullptr; }
  std::uint64_t framesWritten() const { return _frames; }

 private:
  void WriteHeader();

  std::FILE* _file = nullptr;
  std::filesystem::path _path;
  int _sampleRate = 0;
  int _channels = 0;
  std::uint64_t _frames = 0;
  std::uint64_t _framesAtHeader = 0;
};

}  // namespace engine
