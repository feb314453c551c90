// Game-level runs: the real program plays the real level headless, driven by input scripts.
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

class LevelRunTest : public testing_support::ProgramRunTest {};

// Each tap costs one ball of the full stock of 30, so three leave 27. The run quits at 4.5 s,
// before the released figure is replaced; a replacement would spend a heart, refill the balls and
// put a posed figure back.
TEST_F(LevelRunTest, ThreeTapsAtTheFigureScoreSpendBallsAndReleaseIt) {
  const auto s = Play("at 1 tap 50% 55%\nat 2 tap 50% 55%\nat 3 tap 50% 50%\nat 4.5 quit\n",
                      "--screenshot " + Path("shot.png") + " --record-audio " + Path("mix.wav"));
  EXPECT_EQ(s["scene"], "GameScene");
  EXPECT_GT(s["levelScore"].get<int>(), 0);
  EXPECT_EQ(s["ballsLeft"], 27);
  EXPECT_EQ(s["figureReleased"], true);
  EXPECT_EQ(s["health"], 2);
  EXPECT_GT(fs::file_size(Path("shot.png")), 10000u);
  EXPECT_GT(fs::file_size(Path("mix.wav")), 44u + 4u * 44100u) << "about four and a half seconds of sound";
}

TEST_F(LevelRunTest, TheScoreLabelCountsUpToTheScore) {
  // Once the figure has been replaced nothing scores any more, so the count-up has ended.
  const auto s = Play("at 1 tap 50% 55%\nat 9 quit\n");
  EXPECT_GT(s["levelScore"].get<int>(), 0);
  EXPECT_EQ(s["scoreText"], std::to_string(s["levelScore"].get<int>()));
}

TEST_F(LevelRunTest, AFigureAtRestIsReplacedAtTheCostOfAHeartWithTheBallsRefilled) {
  const auto s = Play("at 1 tap 50% 55%\nat 1.5 tap 50% 55%\nat 9 quit\n");
  EXPECT_EQ(s["health"], 1);
  // The two throws had left 28, so 30 shows the refill that comes with the new figure.
  EXPECT_EQ(s["ballsLeft"], 30);
  EXPECT_EQ(s["figureReleased"], false) << "the new figure stands posed";
  EXPECT_GT(s["levelScore"].get<int>(), 0) << "the score stays with the level";
}

// The first two replacements take the hearts from 2 to 1 to 0. The state written at 16 s comes
// before the extra tap, so comparing it with the final state shows what that tap did.
TEST_F(LevelRunTest, OnTheLastHeartTheFigureLiesAndTheDiedPanelTakesTheTaps) {
  // Three figures pushed over, each coming to rest; the third one stays.
  const auto s = Play("at 1 tap 50% 55%\nat 6 tap 50% 55%\nat 11 tap 50% 55%\nat 16 state " + Path("lying.json") +
                      "\nat 16.5 tap 20% 50%\nat 17 quit\n");
  const auto lying = Json("lying.json");
  EXPECT_EQ(lying["health"], 0);
  EXPECT_EQ(lying["figureReleased"], true) << "the last figure stays where it lies";
  // Refilled to 30 with the third figure, less the one tap at 11 s.
  EXPECT_EQ(lying["ballsLeft"], 29);
  EXPECT_EQ(s["ballsLeft"], 29) << "the died panel covers the level: a tap throws nothing";
}

TEST_F(LevelRunTest, TappingRestoreOnTheDiedPanelBringsAFreshFigureAndThrowsNothing) {
  // The panel hides itself as the finger lifts: what counts is what was under it when it went down.
  const auto s = Play("at 1 tap 50% 55%\nat 6 tap 50% 55%\nat 11 tap 50% 55%\nat 16 state " + Path("lying.json") +
                      "\nat 16.5 tap 50% 60%\nat 18 quit\n");
  ASSERT_EQ(Json("lying.json")["health"], 0) << "the died panel is up";
  EXPECT_EQ(s["health"], 2) << "the hearts are back";
  // A ball thrown by the same tap after the refill would leave 29 here.
  EXPECT_EQ(s["ballsLeft"], 30);
  EXPECT_EQ(s["figureReleased"], false) << "no ball knocked the fresh figure over";
}

TEST_F(LevelRunTest, TapsOnTheScorePlateAndTheBallCounterThrowNothing) {
  const auto s = Play("at 1 tap 12% 7%\nat 1.5 tap 91% 92%\nat 2.5 quit\n");
  EXPECT_EQ(s["ballsLeft"], 30);
  EXPECT_EQ(s["figureReleased"], false);
}

// The glide to slow motion takes thirty steps of 0.02 s, about 0.6 s, so a key pressed at 0.5 s
// has done its work well before the state is written at 2 s. The fixed step shrinks with the
// scale: 0.02 * 0.2 = 0.004.
TEST_F(LevelRunTest, LeavingSlowMotionForTheMenuBringsBackTheFullStep) {
  const auto s = Play("at 0.5 key E\nat 2 state " + Path("slow.json") + "\nat 2.1 press HUD/TopBar/Menu\nat 4 quit\n");
  const auto slow = Json("slow.json");
  EXPECT_FLOAT_EQ(slow["timeScale"].get<float>(), 0.2f);
  EXPECT_FLOAT_EQ(slow["fixedDeltaTime"].get<float>(), 0.004f);
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["timeScale"], 1.0);
  EXPECT_EQ(s["fixedDeltaTime"], 0.02);
}

// The state and the press share the time 3 s with the state listed first, so the score is read
// before the level is left.
TEST_F(LevelRunTest, TheMenuControlBanksTheScoreAndLeavesTheLevel) {
  const auto s =
      Play("at 1 tap 50% 55%\nat 3 state " + Path("before.json") + "\nat 3 press HUD/TopBar/Menu\nat 4 quit\n");
  const int levelScore = Json("before.json")["levelScore"].get<int>();
  EXPECT_GT(levelScore, 0);
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["accountScore"], levelScore);
  // Reading a missing key of a const json object is undefined, so the state has to list levelScore
  // as null rather than omit it.
  EXPECT_EQ(s["levelScore"], nullptr) << "no level, no level score";
}

TEST_F(LevelRunTest, TheSameScriptAndSeedPlayTheSameGame) {
  const std::string script = "at 0.5 tap 48% 55%\nat 1 tap 52% 50%\nat 1.5 tap 50% 60%\nat 3 quit\n";
  auto first = Play(script, "--seed 11 --record-audio " + Path("a.wav"));
  FreshFolders();
  // Both runs record to the same path, so the first recording is moved aside before the second run
  // writes its own.
  fs::rename(Path("a.wav"), Path("first.wav"));
  auto second = Play(script, "--seed 11 --record-audio " + Path("a.wav"));
  EXPECT_EQ(first, second);
  std::ifstream a(Path("first.wav"), std::ios::binary), b(Path("a.wav"), std::ios::binary);
  const std::string bytesA((std::istreambuf_iterator<char>(a)), {}), bytesB((std::istreambuf_iterator<char>(b)), {});
  // A plain comparison keeps a mismatch from printing both whole recordings, as EXPECT_EQ would.
  EXPECT_TRUE(bytesA == bytesB) << "the recorded sound repeats too";
}

TEST_F(LevelRunTest, InMouseModeAClickThrowsAndARightDragDoesNot) {
  const auto s = Play(
      "at 1 down 640 400\nat 1.05 up 640 400\nat 1.5 down 640 300 1\nat 1.6 move 900 300\n"
      "at 1.7 up 900 300 1\nat 2 quit\n",
      "--input mouse");
  EXPECT_EQ(s["ballsLeft"], 29);
  EXPECT_NE(Log().find("Set Shoot PC"), std::string::npos);
}

}  // namespace
