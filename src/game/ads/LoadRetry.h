#pragma once

#include <optional>

#include "game/ads/AdsSettings.h"

namespace game {

/// When to try a failed advertisement load again: after retryFirstDelaySeconds, then twice as long
/// after each further failure up to retryMaxDelaySeconds, and no more after retryMaxAttempts
/// failures in a row, so a machine without advertisements neither spins nor retries for ever. A
/// success, or a new request from the player, starts the count again. Times are unscaled seconds.
class LoadRetry {
 public:
  /// The wait after the `failure`-th failure in a row (1 for the first).
  static double DelayAfter(int failure, const AdsSettings& settings);

  /// A load failed at `now`: schedules the next try unless the attempts are used up. True when one
  /// is scheduled.
  bool Failed(double now, const AdsSettings& settings);
  /// A load succeeded or the player asked anew: the count starts again and nothing is scheduled.
  void Reset();
  /// True once, in the first call at or after the scheduled time.
  bool TakeDue(double now);

  int failures() const { return _failures; }
  std::optional<double> nextTryAt() const { return _nextTryAt; }

 private:
  int _failures = 0;
  std::optional<double> _nextTryAt;
};

}  // namespace game
