/*
 * Splits a frame's real duration into unscaled time, scaled game time and a store of time for
 * fixed steps. BeginFrame fills the store, then TakeFixedStep takes one step per call until it
 * returns false.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
  if (std::isfinite(seconds) && seconds > 0.0f) _fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
  if (std::isfinite(scale) && scale >= 0.0f) _timeScale = scale;
}

void Time::BeginFrame(double unscaledDelta) {
  ++_frameCount;
  unscaledDelta = std::max(0.0, unscaledDelta);
  _unscaledDeltaTime = static_cast<float>(unscaledDelta);
  _unscaledTime += unscaledDelta;
  // The cap comes before the scale: a 0.5 s frame at scale 1 adds 1/3 s, enough for 16 steps of
  // 0.02 s.
  const double scaled = std::min(unscaledDelta, kMaximumDeltaTime) * static_cast<double>(_timeScale);
  _deltaTime = static_cast<float>(scaled);
  _time += scaled;
  _accumulator += scaled;
}

bool Time::TakeFixedStep() {
  // A tiny tolerance keeps steps from slipping a frame through rounding (1/60 frames, 0.02 steps).
  const double step = static_cast<double>(_fixedDeltaTime);
  if (_timeScale <= 0.0f || _accumulator + 1e-9 < step) return false;
  _accumulator -= step;
  // The tolerance can let the store dip just below zero.
  if (_accumulator < 0.0) _accumulator = 0.0;
  return true;
}

}  // namespace engine
