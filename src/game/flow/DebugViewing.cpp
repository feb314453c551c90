/*
 * Drives a debug overlay once per frame: the frame time feeds a running average first, then the
 * toggle key is read, and only then are the cube and the texts refreshed. The average comes before
 * the early return for a hidden overlay, so the figure keeps up unseen. Empty references are
 * skipped one by one.
 */
#include "game/flow/DebugViewing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

std::string DebugViewing::TimeScaleText(float scale) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string is built from the range it returns.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, scale).ptr;
  return "timeScale: " + std::string(buffer, end);
}

std::string DebugViewing::AudioPauseText(bool paused) {
  return std::string("audioPause: ") + (paused ? "True" : "False");
}

std::string DebugViewing::FrameRateText(float framesPerSecond) {
  const float shown = std::isfinite(framesPerSecond) ? std::max(framesPerSecond, 0.0f) : 0.0f;
  return "fps: " + std::to_string(std::lround(shown));
}

float DebugViewing::smoothedFrameRate() const { return _smoothedFrameTime > 0.0f ? 1.0f / _smoothedFrameTime : 0.0f; }

void DebugViewing::FollowFrameTime(float dt) {
  // The negated comparison also turns away NaN, which would otherwise stay in the average for
  // good.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  if (_smoothedFrameTime <= 0.0f) {
    _smoothedFrameTime = dt;
    return;
  }
  // Exponential smoothing whose weight depends on the frame's length, so the figure settles in
  // the same wall-clock time at any rate.
  const float weight = 1.0f - std::exp(-dt / kFrameRateSmoothing);
  // A frame of 0.1 s against the constant of 0.5 s weighs 1 - e^-0.2, about 0.18.
  _smoothedFrameTime += (dt - _smoothedFrameTime) * weight;
}

void DebugViewing::Awake() {
  if (overlay) overlay->SetActive(false);
}

void DebugViewing::Update() {
  engine::Engine& e = engine::Engine::Get();
  FollowFrameTime(e.time().unscaledDeltaTime());
  if (e.input().GetKeyDown(kToggleKey)) {
    if (overlay) {
      overlay->SetActive(!overlay->activeSelf());
    } else {
      _unset(*this, "overlay");
    }
  }
  // Without an overlay reference the texts count as shown and keep updating.
  if (overlay && !overlay->activeInHierarchy()) return;
  if (!cubeRotation || !timeScale || !audioPause || !frameRate) {
    _unset(*this, !cubeRotation ? "cubeRotation" : !timeScale ? "timeScale" : !audioPause ? "audioPause" : "frameRate");
  }
  if (cubeRotation) cubeRotation->transform().Rotate({0.0f, kDegreesPerSecond * e.time().deltaTime(), 0.0f});
  if (timeScale) timeScale->text = TimeScaleText(e.time().timeScale());
  if (audioPause) audioPause->text = AudioPauseText(engine::AudioListener::pause());
  if (frameRate) frameRate->text = FrameRateText(smoothedFrameRate());
}

}  // namespace game
