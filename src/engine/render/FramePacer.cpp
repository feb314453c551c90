/*
 * Paces a loop against a schedule of deadlines, so that the error of one sleep does not add to the
 * next. Wait asks SleepNeeded for the time left, and that call also moves the deadline on.
 */
#include "engine/render/FramePacer.h"

#include <cstdlib>
#include <thread>

namespace engine {

void FramePacer::SetTargetFrameRate(int targetFps) {
  _target = targetFps;
  _period = targetFps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps))
                          : Clock::duration::zero();
  _started = false;
}

FramePacer::Clock::duration FramePacer::SleepNeeded(Clock::time_point now) {
  const bool vsyncPaces = _vsyncRate > 0 && std::abs(_vsyncRate - _target) <= 1;
  if (_period == Clock::duration::zero() || vsyncPaces) return Clock::duration::zero();
  if (!_started) {
    _started = true;
    _next = now + _period;
    return Clock::duration::zero();
  }
  if (now >= _next) {
    // With a 10 ms period, a frame 4 ms late keeps the beat and has its next deadline 6 ms away.
    _next = now - _next > _period ? now + _period : _next + _period;
    return Clock::duration::zero();
  }
  const Clock::duration sleep = _next - now;
  _next += _period;
  return sleep;
}

void FramePacer::Wait() {
  const Clock::duration sleep = SleepNeeded(Clock::now());
  if (sleep > Clock::duration::zero()) std::this_thread::sleep_for(sleep);
}

}  // namespace engine
