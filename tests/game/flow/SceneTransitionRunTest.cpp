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

// Each test writes a timed script, lets the program play it and compares the state files written
// on the way with the final state that Play returns.
class SceneTransitionRunTest : public testing_support::ProgramRunTest {
 protected:
  // Hides the base version to put the scene first, and passes no extra options.
  nlohmann::json Play(const std::string& scene, const std::string& script) {
    return ProgramRunTest::Play(script, "", scene);
  }
};

TEST_F(SceneTransitionRunTest, TheMenuControlBanksTheScoreAndReturnsBehindTheLoadingScreen) {
  // The state at 3 comes before the press at 3, so it shows the level before banking. The state at
  // 3.1 catches the switch with the level still in place, and the tap at 3.45 is meant for the
  // covering screen.
  const auto s = Play("GameScene", "at 1 tap 50% 55%\nat 3 state " + Path("before.json") +
                                       "\nat 3 press HUD/TopBar/Menu\nat 3.1 state " + Path("covering.json") +
                                       "\nat 3.45 tap 50% 55%\nat 3.6 screenshot " + Path("covered.png") +
                                       "\nat 3.65 state " + Path("covered.json") + "\nat 5 quit\n");
  const auto before = Json("before.json");
  EXPECT_EQ(before["sceneSwitching"], false);
  const int levelScore = before["levelScore"].get<int>();
  // Without points the later comparisons would hold at zero even if nothing were banked.
  EXPECT_GT(levelScore, 0);

  const auto covering = Json("covering.json");
  EXPECT_EQ(covering["sceneSwitching"], true);
  EXPECT_EQ(covering["scene"], "GameScene") << "the level stays until the screen covers it";
  EXPECT_EQ(covering["accountScore"], levelScore) << "banked when the control is pressed";
  const auto covered = Json("covered.json");
  EXPECT_EQ(covered["sceneSwitching"], true);
  EXPECT_EQ(covered["ballsLeft"], before["ballsLeft"]) << "the screen takes the tap: no ball thrown";
  // A rough check that a picture was written; its content is not compared.
  EXPECT_GT(fs::file_size(Path("covered.png")), 10000u);

  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["sceneSwitching"], false);
  // Still the same number after the return, so the score was banked once and not again when the
  // level closed.
  EXPECT_EQ(s["accountScore"], levelScore);
}

TEST_F(SceneTransitionRunTest, APlayButtonPointedAtAMissingSceneLeavesTheGameRunningInTheMenu) {
  // The shipped menu, with its Play button naming a scene that does not exist, laid over the
  // shipped assets.
  std::ifstream shipped(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/scenes/MainMenu.json");
  std::stringstream text;
  text << shipped.rdbuf();
  std::string menu = text.str();
  const std::string play = R"("sceneName": "GameScene")";
  // Stops the test if the shipped menu no longer contains this exact text; replace would otherwise
  // throw at an invalid position.
  ASSERT_NE(menu.find(play), std::string::npos);
  menu.replace(menu.find(play), play.size(), R"("sceneName": "Missing")");
  fs::create_directories(dir / "assets" / "scenes");
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // program starts.
  std::ofstream(dir / "assets" / "scenes" / "MainMenu.json") << menu;
  // The altered folder stands first and wins for MainMenu.json; everything else comes from the two
  // folders behind it.
  environment =
      "TUMBLE_ASSET_DIRS=" + Path("assets") + ":" + TUMBLE_GENERATED_ASSET_DIR + ":" + TUMBLE_SOURCE_ASSET_DIR;

  // The second press at 3 shows that the button works again after the first failure.
  const auto s = Play("MainMenu",
                      "at 0.5 press Menu/Play\nat 1 state " + Path("mid.json") + "\nat 3 press Menu/Play\nat 5 quit\n");
  EXPECT_EQ(Json("mid.json")["sceneSwitching"], true) << "the switch did start";
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["sceneSwitching"], false) << "uncovered: the menu can be used again";
  EXPECT_EQ(s["music"]["track"], "sounds/music_menu") << "the menu's music is back";
  EXPECT_GT(s["frame"].get<int>(), 290) << "the run went on to its end";
  const std::string log = Log();
  const std::string failure = "Scene Missing could not be loaded: Scene not found: Missing";
  // Two presses must give exactly two failure lines: each search starts behind the last match, and
  // the third must find nothing.
  const auto first = log.find(failure);
  ASSERT_NE(first, std::string::npos) << log;
  const auto second = log.find(failure, first + 1);
  ASSERT_NE(second, std::string::npos) << "the second press tried again" << log;
  EXPECT_EQ(log.find(failure, second + 1), std::string::npos) << "one line a failure";
}

TEST_F(SceneTransitionRunTest, SimultaneousRunsThroughMenuLevelAndMenuRepeatExactly) {
  // Run side by side, the loads of each run meet a machine busy with the others: what a run sees
  // must still follow its frames alone.
  std::ofstream(Path("script.txt")) << "at 0.5 press Menu/Play\nat 2 tap 50% 55%\nat 2.2 tap 48% 50%\n"
                                       "at 3 state STATE_MID\nat 3.5 press HUD/TopBar/Menu\nat 6 quit\n";
  constexpr int kRuns = 8;
  std::string all;
  for (int i = 0; i < kRuns; ++i) {
    // Each run gets its own folder for script, state, sound, data and configuration, so the runs
    // share machine time but no output.
    const std::string run = Path("run" + std::to_string(i));
    fs::create_directories(run);
    std::ifstream in(Path("script.txt"));
    std::stringstream script;
    script << in.rdbuf();
    std::string text = script.str();
    // The 9 is the length of STATE_MID, which gives way to this run's own path.
    text.replace(text.find("STATE_MID"), 9, run + "/mid.json");
    std::ofstream(run + "/script.txt") << text;
    // Each run is a background subshell that writes its exit code to a status file, because a
    // plain wait returns 0 whatever the runs returned.
    all += "(" + std::string(TUMBLE_EXE) + " --headless --scene MainMenu --seed 5 --script " + run +
           "/script.txt --state " + run + "/state.json --record-audio " + run + "/mix.wav --data-dir " + run +
           "/data --config-dir " + run + "/config > " + run + "/log.txt 2>&1; echo $? > " + run + "/status) & ";
  }
  all += "wait";
  ASSERT_EQ(std::system(all.c_str()), 0);

  auto read = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string run0 = Path("run0");
  const auto mid = nlohmann::json::parse(read(run0 + "/mid.json"), nullptr, false);
  ASSERT_EQ(mid["scene"], "GameScene") << read(run0 + "/log.txt");
  EXPECT_GT(mid["levelScore"].get<int>(), 0) << "the taps reached the level, not the loading screen";
  const auto end = nlohmann::json::parse(read(run0 + "/state.json"), nullptr, false);
  EXPECT_EQ(end["scene"], "MainMenu");
  // Not an exact match, since a ball may still score between the state at 3 and the press at 3.5.
  EXPECT_GE(end["accountScore"].get<int>(), mid["levelScore"].get<int>()) << "banked on the way out";
  // Run 0 is compared with itself here, so only its exit status adds a check in that round.
  for (int i = 0; i < kRuns; ++i) {
    const std::string run = Path("run" + std::to_string(i));
    SCOPED_TRACE(run);
    EXPECT_EQ(read(run + "/status"), "0\n") << read(run + "/log.txt");
    EXPECT_EQ(read(run + "/mid.json"), read(run0 + "/mid.json"));
    EXPECT_EQ(read(run + "/state.json"), read(run0 + "/state.json"));
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole sound files.
    EXPECT_TRUE(read(run + "/mix.wav") == read(run0 + "/mix.wav")) << "the recorded sound repeats byte for byte";
  }
}

TEST_F(SceneTransitionRunTest, PlayInTheMenuLandsInTheLevel) {
  const auto s = Play("MainMenu", "at 1 press Menu/Play\nat 1.2 state " + Path("mid.json") + "\nat 3 quit\n");
  const auto mid = Json("mid.json");
  EXPECT_EQ(mid["sceneSwitching"], true);
  EXPECT_EQ(mid["scene"], "MainMenu");
  EXPECT_EQ(s["scene"], "GameScene");
  EXPECT_EQ(s["sceneSwitching"], false);
  // Only the type is checked, as this script throws no ball and the value does not matter.
  EXPECT_TRUE(s["levelScore"].is_number()) << "the level is running";
}

}  // namespace
