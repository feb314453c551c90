// Game-level runs of what the game does with its window: it opens as large as it was left, in full
// screen if it was left so, and it pauses, time and sound, while it is in the background.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"

namespace {

class WindowLifeRunTest : public testing_support::ProgramRunTest {
 protected:
  /// A real window (on SDL's offscreen display, so no monitor is needed) for a few frames.
  nlohmann::json Windowed(const std::string& extra) {
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(TUMBLE_EXE) + " --frames 5 --state " +
                            Path("state.json") + " --data-dir " + Path("data") + " --config-dir " + Path("config") +
                            " " + extra + " > " + Path("log.txt") + " 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Log();
    return Json("state.json");
  }
};

TEST_F(WindowLifeRunTest, TheWindowOpensAsLargeAsItWasLeftUnlessTheSizeIsGiven) {
  EXPECT_EQ(Windowed("--size 800x600")["window"]["width"], 800);
  const auto again = Windowed("");
  EXPECT_EQ(again["window"]["width"], 800) << Log();
  EXPECT_EQ(again["window"]["height"], 600);
  EXPECT_EQ(Windowed("--size 1024x640")["window"]["width"], 1024) << "the command line wins";
}

TEST_F(WindowLifeRunTest, FullScreenIsKeptAndLeavingItGivesBackTheWindowItCameFrom) {
  std::ofstream(Path("on.txt")) << "at 0 window fullscreen\n";
  std::ofstream(Path("off.txt")) << "at 0 window windowed\n";
  EXPECT_EQ(Windowed("--size 800x600 --script " + Path("on.txt"))["window"]["fullscreen"], true) << Log();
  EXPECT_EQ(Windowed("")["window"]["fullscreen"], true) << "full screen again at the next start";
  const auto back = Windowed("--script " + Path("off.txt"));
  EXPECT_EQ(back["window"]["fullscreen"], false) << Log();
  EXPECT_EQ(back["window"]["width"], 800) << "the size from before full screen, remembered across a restart";
  EXPECT_EQ(back["window"]["height"], 600);
}

TEST_F(WindowLifeRunTest, InTheBackgroundTimeAndSoundStandStillAndPlayGoesOnWhenItComesBack) {
  const auto end = Play(
      "at 1 window background\n"
      "at 1.2 state " +
      Path("away1.json") +
      "\n"
      "at 2.2 state " +
      Path("away2.json") +
      "\n"
      "at 2.5 window foreground\n"
      "at 3 quit\n");
  const auto away1 = Json("away1.json"), away2 = Json("away2.json");
  EXPECT_EQ(away1["window"]["background"], true);
  EXPECT_EQ(away1["timeScale"], 0.0);
  EXPECT_EQ(away1["adPause"]["audioPaused"], true);
  EXPECT_EQ(away2["time"], away1["time"]) << "no game time passes in the background";
  EXPECT_EQ(end["window"]["background"], false);
  EXPECT_EQ(end["timeScale"], 1.0);
  EXPECT_EQ(end["adPause"]["audioPaused"], false);
  EXPECT_GT(end["time"].get<double>(), away2["time"].get<double>());
}

}  // namespace
