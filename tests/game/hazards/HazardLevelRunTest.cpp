// The hazard levels as shipped, played headless by the real program with no taps at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/ProgramRun.h"

#include "../gameplay/LevelRunLog.h"

namespace {

namespace fs = std::filesystem;

class HazardLevelRunTest : public testing_support::ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    fs::create_directories(dir / "assets" / "templates");
    environment =
        "TUMBLE_ASSET_DIRS=" + Path("assets") + ":" + TUMBLE_GENERATED_ASSET_DIR + ":" + TUMBLE_SOURCE_ASSET_DIR;
  }

  /// Plays `level` (its record's number) from the start for `seconds` without input and returns
  /// the state file written at the end. The level is chosen by a managers template whose default
  /// level is that one, laid over the shipped assets.
  nlohmann::json PlayUntouched(int level, double seconds) {
    std::ifstream in(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/templates/managers.json");
    nlohmann::json managers = nlohmann::json::parse(in);
    game::testing::ReplaceKey(managers, "defaultLevel", "records/levels/level_" + std::to_string(level));
    std::ofstream(Path("assets/templates/managers.json")) << managers.dump(2);
    std::ostringstream script;
    script << "at " << seconds << " quit\n";
    return Play(script.str());
  }

  bool LogMentionsProblems() const { return game::testing::LogMentionsLevelProblems(Log()); }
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
