#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include <glm/vec2.hpp>

#include "engine/core/Result.h"

namespace engine {

struct VideoSettings {
  glm::ivec2 size{0, 0};  ///< of the frames given; an odd width or height loses its last column or row
  int framesPerSecond = 30;
};

/// Writes a video file, H.264 in MP4: the format every phone, browser and messaging app plays, so
/// a clip can be shared as it is. Frames are converted and encoded on the encoder's own worker
/// thread, a few frames behind the caller, so the game keeps drawing while a clip is written.
///
/// The file appears under its name only when Finish succeeds; until then it is written beside it
/// as `<name>.part`, which an encoder destroyed unfinished (or a failed one) removes.
class VideoEncoder {
 public:
  /// Opens the file and the encoder. An error names the path and what failed (no folder, no H.264
  /// encoder, a size below 2×2).
  static Result<std::unique_ptr<VideoEncoder>> Open(const std::filesystem::path& path, const VideoSettings& settings);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  /// Queues one frame: RGBA8 rows from the top, exactly size.x × size.y × 4 bytes (a frame of
  /// another size is refused once in the log and fails Finish). Blocks while the worker is a few
  /// frames behind, so memory stays bounded. Frames after a failure are dropped.
  void AddFrame(std::span<const std::uint8_t> rgbaTopDown);
  /// Encodes what is queued, writes the end of the file and gives it its name. The error names the
  /// file and what failed; either way the encoder is done.
  Result<void> Finish();

  /// Frames encoded so far: safe from any thread, for a progress bar.
  int framesEncoded() const;
  const std::filesystem::path& path() const;

 private:
  struct State;
  explicit VideoEncoder(std::unique_ptr<State> state);
  std::unique_ptr<State> _state;
};

}  // namespace engine
