/*
 * Checks the waiting times between failed loads: Failed plans the next try or gives up, TakeDue
 * hands out a planned try once, and Reset starts over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/ads/LoadRetry.h"

namespace game {
namespace {

TEST(LoadRetry, WaitsLongerAfterEachFailureUpToTheCapAndStopsAfterTheLastAttempt) {
  AdsSettings s;
  s.retryFirstDelaySeconds = 2;
  s.retryMaxDelaySeconds = 10;
  s.retryMaxAttempts = 5;
  LoadRetry retry;
  double now = 100;
  std::vector<double> waits;
  while (retry.Failed(now, s)) {
    ASSERT_TRUE(retry.nextTryAt());
    waits.push_back(*retry.nextTryAt() - now);
    EXPECT_FALSE(retry.TakeDue(*retry.nextTryAt() - 0.01)) << "not before its time";
    now = *retry.nextTryAt();
    EXPECT_TRUE(retry.TakeDue(now));
    EXPECT_FALSE(retry.TakeDue(now)) << "once";
    // Ends the loop if Failed never gives up.
    ASSERT_LT(waits.size(), 50u) << "for ever";
  }
  // Each wait doubles the last: 2, 4, 8, then 16 cut to the cap of 10, and 10 again. The sixth
  // failure finds the five attempts used up.
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 10, 10}));
  EXPECT_FALSE(retry.nextTryAt());
  EXPECT_FALSE(retry.TakeDue(1e9)) << "given up";

  retry.Reset();
  ASSERT_TRUE(retry.Failed(now, s)) << "a new request starts the count again";
  EXPECT_EQ(*retry.nextTryAt() - now, 2);
}

TEST(LoadRetry, ALongRunOfFailuresStaysAtTheCap) {
  AdsSettings s;
  s.retryFirstDelaySeconds = 1;
  s.retryMaxDelaySeconds = 60;
  EXPECT_EQ(LoadRetry::DelayAfter(1, s), 1);
  // Six doublings of 1 give 64, cut to 60. For two billion failures unchecked doubling would
  // overflow.
  EXPECT_EQ(LoadRetry::DelayAfter(7, s), 60);
  EXPECT_EQ(LoadRetry::DelayAfter(2000000000, s), 60);
}

TEST(LoadRetry, NoAttemptsMeansNoRetry) {
  AdsSettings s;
  s.retryMaxAttempts = 0;
  LoadRetry retry;
  EXPECT_FALSE(retry.Failed(0, s));
  EXPECT_FALSE(retry.TakeDue(1e9));
}

}  // namespace
}  // namespace game
