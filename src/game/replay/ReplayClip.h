#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Result.h"

namespace engine {
class RenderSystem;
class VideoEncoder;
}  // namespace engine

namespace game {

class ReplaySystem;

/// Writes a replay being watched as a video file, frame by frame at kFramesPerSecond from its first
/// recorded moment to its last, each frame drawn by the render system (RenderSystem::DrawPixels)
/// at the screen's size and handed to engine::VideoEncoder, which encodes on its own thread. Step
/// draws a few frames at a time, so a game frame stays short while a clip is written; it puts the
/// replay back at the moment it was showing. The file appears under its name at Finish.
class ReplayClip {
 public:
  static constexpr int kFramesPerSecond = 30;

  /// Starts the file for the replay `replay` plays now (false: it plays nothing, or the encoder
  /// cannot start; the error names the file and why).
  static engine::Result<std::unique_ptr<ReplayClip>> Open(const std::filesystem::path& path, ReplaySystem& replay,
                                                          engine::RenderSystem& render);
  ~ReplayClip();

  /// Draws and queues up to `frames` more frames; true once every frame is queued.
  bool Step(int frames);
  /// Waits for the encoder and names the file.
  engine::Result<void> Finish();

  int frameCount() const { return _frames; }
  /// Share of the frames encoded, 0 to 1, for a progress bar.
  float progress() const;
  const std::filesystem::path& path() const { return _path; }

 private:
  ReplayClip(std::filesystem::path path, ReplaySystem& replay, engine::RenderSystem& render,
             std::unique_ptr<engine::VideoEncoder> encoder, int frames);

  std::filesystem::path _path;
  ReplaySystem& _replay;
  engine::RenderSystem& _render;
  std::unique_ptr<engine::VideoEncoder> _encoder;
  int _frames;
  int _next = 0;
};

/// A clip's file in `folder` named after the local date and time ("Tumble 2026-12-25 04-12-09.mp4"),
/// with " (2)", " (3)"… before the extension when that name is taken: a clip never replaces another.
std::filesystem::path ClipFileName(const std::filesystem::path& folder);

}  // namespace game
