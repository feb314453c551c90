// The hazard levels as shipped, played headless by the real program with no taps at all.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../gameplay/LevelRunLog.h"

namespace {

namespace fs = std::filesystem;

class HazardLevelRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tumble_hazards_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "templates");
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  /// Plays `level` (its record's number) from the start for `seconds` without input and returns
  /// the state file written at the end. The level is chosen by a managers template whose default
  /// level is that one, laid over the shipped assets.
  nlohmann::json PlayUntouched(int level, double seconds) {
    std::ifstream in(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/templates/managers.json");
    nlohmann::json managers = nlohmann::json::parse(in);
    game::testing::ReplaceKey(managers, "defaultLevel", "records/levels/level_" + std::to_string(level));
    std::ofstream(Path("assets/templates/managers.json")) << managers.dump(2);
    std::ofstream(Path("script.txt")) << "at " << seconds << " quit\n";
    const std::string cmd = "TUMBLE_ASSET_DIRS=" + Path("assets") + ":" + TUMBLE_GENERATED_ASSET_DIR + ":" +
                            TUMBLE_SOURCE_ASSET_DIR + " " + TUMBLE_EXE + " --headless --scene GameScene --script " +
                            Path("script.txt") + " --state " + Path("state.json") + " --data-dir " + Path("data") +
                            " --config-dir " + Path("config") + " > " + Path("log.txt") + " 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Log();
    std::ifstream state(Path("state.json"));
    return nlohmann::json::parse(state, nullptr, false);
  }

  std::string Log() const {
    std::ifstream in(Path("log.txt"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool LogMentionsProblems() const { return game::testing::LogMentionsLevelProblems(Log()); }
  fs::path dir;
};

TEST_F(HazardLevelRunTest, TheCannonOfLevelTwoKnocksTheFigureDownWithoutATap) {
  const auto s = PlayUntouched(2, 8.0);
  EXPECT_FALSE(LogMentionsProblems()) << Log();
  // Struck, it falls; once it lies still it is replaced at the cost of a heart.
  EXPECT_TRUE(s["figureReleased"] == true || s["health"].get<int>() < 2) << s.dump();
  EXPECT_GT(s["levelScore"].get<int>(), 0) << "a cannon ball struck it";
  EXPECT_EQ(s["ballsLeft"], 30) << "the player threw nothing";
}

TEST_F(HazardLevelRunTest, TheMovingPropsOfLevelThreeLeaveTheStandingFigureAlone) {
  const auto s = PlayUntouched(3, 6.0);
  EXPECT_FALSE(LogMentionsProblems()) << Log();
  EXPECT_EQ(s["figureReleased"], false) << "the lock, the bar and the black hole are clear of the spawn point";
  EXPECT_EQ(s["levelScore"], 0);
}

}  // namespace
