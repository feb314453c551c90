// Every shipped level, played headless by the real program: its scenery builds from the shipped
// templates without a complaint and a player tapping at the figure scores in it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>

#include "LevelRunLog.h"
#include "support/ProgramRun.h"

namespace {

// One row of the level table: name becomes the test's suffix, record is the asset path the game is
// told to load, and objectID is what the finished run must report as selected.
struct LevelCase {
  const char* name;
  const char* record;
  const char* objectID;
  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

class CatalogueLevelRunTest : public testing_support::ProgramRunTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  // Plays one level by overriding the default level in a copy of the managers template, then
  // returns the state the program reports at the end.
  nlohmann::json PlayTapping(const std::string& record, double seconds) {
    std::ifstream in(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/templates/managers.json");
    nlohmann::json managers = nlohmann::json::parse(in);
    game::testing::ReplaceKey(managers, "defaultLevel", record);
    std::filesystem::create_directories(dir / "assets" / "templates");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(Path("assets/templates/managers.json")) << managers.dump(2);
    // The scratch folder stands first so that its managers template is found before the shipped
    // one; everything else still comes from the other two folders.
    environment =
        "TUMBLE_ASSET_DIRS=" + Path("assets") + ":" + TUMBLE_GENERATED_ASSET_DIR + ":" + TUMBLE_SOURCE_ASSET_DIR;
    std::ostringstream script;
    // For 8 seconds this gives 14 taps, from 1.0 to 7.5. Steps of 0.5 are exact in binary, so the
    // count cannot drift by rounding.
    for (double t = 1.0; t < seconds; t += 0.5) script << "at " << t << " tap 50% 45%\n";
    script << "at " << seconds << " quit\n";
    return Play(script.str(), "--frame-time 0.02");
  }
};

TEST_P(CatalogueLevelRunTest, BuildsItsSceneryAndScoresUnderSteadyTaps) {
  const auto s = PlayTapping(GetParam().record, 8.0);
  EXPECT_FALSE(game::testing::LogMentionsLevelProblems(Log())) << Log();
  EXPECT_EQ(s.value("scene", ""), "GameScene") << s.dump();
  // Proves that the override took effect; otherwise each case could pass while playing the same
  // default level.
  EXPECT_EQ(s["selected"].value("level", ""), GetParam().objectID) << s.dump();
  EXPECT_GT(s.value("levelScore", 0), 0) << "taps at the figure hit it\n" << s.dump();
}

// A new level needs a row here to be played. Names must be unique and hold only letters, digits or
// underscores, as GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(Levels, CatalogueLevelRunTest,
                         ::testing::Values(LevelCase{"Backyard", "records/levels/level_1", "Level_1"},
                                           LevelCase{"Beach", "records/levels/level_2", "Level_2"},
                                           LevelCase{"Plaza", "records/levels/level_3", "Level_3"},
                                           LevelCase{"Warehouse", "records/levels/level_4", "Level_4"},
                                           LevelCase{"WindFarm", "records/levels/level_5", "Level_5"},
                                           LevelCase{"Artillery", "records/levels/level_6", "Level_6"},
                                           LevelCase{"Quarry", "records/levels/level_7", "Level_7"},
                                           LevelCase{"Orbit", "records/levels/level_8", "Level_8"},
                                           LevelCase{"Secret", "records/levels/level_secret", "Level_Secret"}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

}  // namespace
