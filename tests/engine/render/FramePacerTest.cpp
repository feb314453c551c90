#include "engine/render/FramePacer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacer, SleepsOutTheRestOfEachPeriod) {
  FramePacer pacer(50);  // 20 ms frames
  const Clock::time_point t0{};
  EXPECT_EQ(pacer.SleepNeeded(t0), Clock::duration::zero());
  EXPECT_EQ(pacer.SleepNeeded(t0 + 5ms), 15ms);
  // The next frame is due at 40 ms whatever the last frame cost.
  EXPECT_EQ(pacer.SleepNeeded(t0 + 32ms), 8ms);
}

TEST(FramePacer, ALongFrameRestartsTheScheduleInsteadOfRacing) {
  FramePacer pacer(50);
  const Clock::time_point t0{};
  pacer.SleepNeeded(t0);
  EXPECT_EQ(pacer.SleepNeeded(t0 + 100ms), Clock::duration::zero());
  EXPECT_EQ(pacer.SleepNeeded(t0 + 105ms), 15ms);
}

TEST(FramePacer, NoSleepWhenUnlimitedOrVsyncMatches) {
  FramePacer unlimited(0);
  unlimited.SleepNeeded(Clock::time_point{});
  EXPECT_EQ(unlimited.SleepNeeded(Clock::time_point{} + 1ms), Clock::duration::zero());
  FramePacer synced(60);
  synced.SetVsyncRate(60);
  synced.SleepNeeded(Clock::time_point{});
  EXPECT_EQ(synced.SleepNeeded(Clock::time_point{} + 1ms), Clock::duration::zero());
  FramePacer faster(30);
  faster.SetVsyncRate(144);  // vsync is quicker than wanted: the pacer still waits
  faster.SleepNeeded(Clock::time_point{});
  EXPECT_GT(faster.SleepNeeded(Clock::time_point{} + 1ms), Clock::duration::zero());
}

}  // namespace
}  // namespace engine
