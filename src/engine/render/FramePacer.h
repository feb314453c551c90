#pragma once

#include <chrono>

namespace engine {

/// Keeps a windowed loop at a target frame rate by sleeping out the rest of each frame. When the
/// display's vsync already gives that rate, the pacer leaves the waiting to the swap.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// `targetFps` ≤ 0 means as fast as possible.
  explicit FramePacer(int targetFps = 60) { SetTargetFrameRate(targetFps); }
  void SetTargetFrameRate(int targetFps);
  int targetFrameRate() const { return _target; }
  /// Vsync is on at `refreshRate` hertz: no sleeping when that matches the target.
  void SetVsyncRate(int refreshRate) { _vsyncRate = refreshRate; }

  /// How long to sleep at `now` for the frame that began at the previous call; zero when late.
  /// A frame more than one period late starts the schedule afresh instead of racing to catch up.
  Clock::duration SleepNeeded(Clock::time_point now);
  /// Sleeps as `SleepNeeded` says and starts the next frame's schedule.
  void Wait();

 private:
  int _target = 60;
  int _vsyncRate = 0;
  Clock::duration _period{};
  Clock::time_point _next{};
  bool _started = false;
};

}  // namespace engine
