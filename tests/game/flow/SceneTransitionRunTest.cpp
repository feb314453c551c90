// Game-level runs: the real program switches scenes behind the loading screen, driven by scripts.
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

class SceneTransitionRunTest : public testing_support::ProgramRunTest {
 protected:
  nlohmann::json Play(const std::string& scene, const std::string& script) {
    return ProgramRunTest::Play(script, "", scene);
  }
};

TEST_F(SceneTransitionRunTest, TheMenuControlBanksTheScoreAndReturnsBehindTheLoadingScreen) {
  const auto s = Play("GameScene", "at 1 tap 50% 55%\nat 3 state " + Path("before.json") +
                                       "\nat 3 press HUD/TopBar/Menu\nat 3.1 state " + Path("covering.json") +
                                       "\nat 3.45 tap 50% 55%\nat 3.6 screenshot " + Path("covered.png") + "\nat 3.65 state " +
                                       Path("covered.json") + "\nat 5 quit\n");
  const auto before = Json("before.json");
  EXPECT_EQ(before["sceneSwitching"], false);
  const int levelScore = before["levelScore"].get<int>();
  EXPECT_GT(levelScore, 0);

  const auto covering = Json("covering.json");
  EXPECT_EQ(covering["sceneSwitching"], true);
  EXPECT_EQ(covering["scene"], "GameScene") << "the level stays until the screen covers it";
  EXPECT_EQ(covering["accountScore"], levelScore) << "banked when the control is pressed";
  const auto covered = Json("covered.json");
  EXPECT_EQ(covered["sceneSwitching"], true);
  EXPECT_EQ(covered["ballsLeft"], before["ballsLeft"]) << "the screen takes the tap: no ball thrown";
  EXPECT_GT(fs::file_size(Path("covered.png")), 10000u);

  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["sceneSwitching"], false);
  EXPECT_EQ(s["accountScore"], levelScore);
}

TEST_F(SceneTransitionRunTest, PlayInTheMenuLandsInTheLevel) {
  const auto s = Play("MainMenu", "at 1 press Menu/Play\nat 1.2 state " + Path("mid.json") + "\nat 3 quit\n");
  const auto mid = Json("mid.json");
  EXPECT_EQ(mid["sceneSwitching"], true);
  EXPECT_EQ(mid["scene"], "MainMenu");
  EXPECT_EQ(s["scene"], "GameScene");
  EXPECT_EQ(s["sceneSwitching"], false);
  EXPECT_TRUE(s["levelScore"].is_number()) << "the level is running";
}

}  // namespace
