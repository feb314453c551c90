/*
 * Keeps a count of failed loads in a row and at most one scheduled time, which the owner collects
 * by polling TakeDue.
 */
#include "game/ads/LoadRetry.h"

#include <algorithm>

namespace game {

// With a first delay of 5 and a cap of 60, failures one to five wait 5, 10, 20, 40 and 60: the min
// cuts the last doubling down from 80.
double LoadRetry::DelayAfter(int failure, const AdsSettings& settings) {
  double delay = static_cast<double>(settings.retryFirstDelaySeconds);
  // Doubling stops at the cap, so a long run of failures cannot overflow the delay.
  for (int i = 1; i < failure && delay < static_cast<double>(settings.retryMaxDelaySeconds); ++i) delay *= 2.0;
  return std::min(delay, static_cast<double>(settings.retryMaxDelaySeconds));
}

bool LoadRetry::Failed(double now, const AdsSettings& settings) {
  // The count stops one past the limit, so further failures keep being refused until Reset and
  // cannot overflow it.
  _failures = std::min(_failures + 1, settings.retryMaxAttempts + 1);
  if (_failures > settings.retryMaxAttempts) {
    _nextTryAt.reset();
    return false;
  }
  _nextTryAt = now + DelayAfter(_failures, settings);
  return true;
}

void LoadRetry::Reset() {
  _failures = 0;
  _nextTryAt.reset();
}

bool LoadRetry::TakeDue(double now) {
  if (!_nextTryAt || now < *_nextTryAt) return false;
  _nextTryAt.reset();
  return true;
}

}  // namespace game
