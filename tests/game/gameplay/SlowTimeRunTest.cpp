// Game-level runs of the slow-motion switch: the real program plays the real level headless.
#include <gtest/gtest.h>

#include "support/ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Plays the real level through short timed scripts and compares two JSON states. One is written
// while slow motion is on, the other is what Play returns after normal speed is back. The loop
// gives each way of leaving slow motion a play of its own.
class SlowTimeRunTest : public testing_support::ProgramRunTest {
 protected:
  /// Each play starts from a new device.
  nlohmann::json Play(const std::string& script) {
    FreshFolders();
    return ProgramRunTest::Play(script);
  }
};

TEST_F(SlowTimeRunTest, TheKeyESlowsTheLevelAndTheHourglassOrTheKeyBringsItBack) {
  for (const std::string back : {"press HUD/SlowTime", "key E"}) {
    SCOPED_TRACE(back);
    const auto s = Play("at 1 key E\nat 3 state " + Path("slow.json") + "\nat 3.5 " + back + "\nat 6 quit\n");
    const auto slow = Json("slow.json");
    ASSERT_TRUE(slow.contains("timeScale")) << Log();
    EXPECT_EQ(slow["timeScale"].get<float>(), 0.2f);
    // 0.02 × 0.2 = 0.004, so physics steps per rendered frame stay the same while slowed.
    EXPECT_FLOAT_EQ(slow["fixedDeltaTime"].get<float>(), 0.02f * 0.2f) << "the fixed step follows";
    EXPECT_EQ(s["timeScale"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(s["fixedDeltaTime"].get<float>(), 0.02f);
    EXPECT_EQ(s["ballsLeft"], 30) << "the hourglass takes its tap: no ball is thrown";
  }
}

}  // namespace
