/*
 * Renders a replay to video by moving the shared ReplaySystem to evenly spaced moments and queuing
 * the pixels drawn at each. Open fixes the frame count, Step advances _next towards it over as
 * many calls as the caller likes, and Finish draws whatever is left before closing the encoder.
 */
#include "game/replay/ReplayClip.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <system_error>

#include "engine/render/RenderSystem.h"
#include "engine/video/VideoEncoder.h"
#include "game/replay/ReplaySystem.h"

namespace game {

engine::Result<std::unique_ptr<ReplayClip>> ReplayClip::Open(const std::filesystem::path& path, ReplaySystem& replay,
                                                             engine::RenderSystem& render) {
  if (!replay.playing()) return engine::Error{"No replay to write to " + path.string()};
  // Both ends get a frame, so 10 s at 30 per second gives 300 + 1 = 301; at least one keeps
  // progress() from dividing by zero.
  const int frames = std::max(1, static_cast<int>(std::floor(replay.length() * kFramesPerSecond)) + 1);
  auto encoder = engine::VideoEncoder::Open(path, {render.screenSize(), kFramesPerSecond});
  if (!encoder) return engine::Error{encoder.error()};
  return std::unique_ptr<ReplayClip>(new ReplayClip(path, replay, render, std::move(encoder.value()), frames));
}

ReplayClip::ReplayClip(std::filesystem::path path, ReplaySystem& replay, engine::RenderSystem& render,
                       std::unique_ptr<engine::VideoEncoder> encoder, int frames)
    : _path(std::move(path)), _replay(replay), _render(render), _encoder(std::move(encoder)), _frames(frames) {}

ReplayClip::~ReplayClip() = default;

bool ReplayClip::Step(int frames) {
  const double shown = _replay.time();
  for (int i = 0; i < frames && _next < _frames; ++i, ++_next) {
    // The time comes from the index, not from a running sum, so rounding does not build up: frame
    // 45 lies 1.5 s after the oldest.
    _replay.SetTime(_replay.oldestTime() + static_cast<double>(_next) / kFramesPerSecond);
    _replay.Apply();
    _encoder->AddFrame(_render.DrawPixels());
  }
  _replay.SetTime(shown);
  _replay.Apply();
  return _next >= _frames;
}

engine::Result<void> ReplayClip::Finish() {
  Step(_frames);
  return _encoder->Finish();
}

float ReplayClip::progress() const {
  return std::clamp(static_cast<float>(_encoder->framesEncoded()) / static_cast<float>(_frames), 0.0f, 1.0f);
}

std::filesystem::path ClipFileName(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  const std::string base = std::string("Tumble ") + stamp;
  std::error_code ec;
  std::filesystem::path candidate = folder / (base + ".mp4");
  // A ".part" file also makes a name taken. With `ec`, a failed check counts as "not there", which
  // ends the loop instead of throwing.
  for (int n = 2; std::filesystem::exists(candidate, ec) || std::filesystem::exists(candidate.string() + ".part", ec);
       ++n) {
    candidate = folder / (base + " (" + std::to_string(n) + ").mp4");
  }
  return candidate;
}

}  // namespace game
