// The pace of the catalogue: a player who taps steadily at the figure on the first level, and
// starts again whenever the round is over, has banked the second level's cost within two minutes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/ProgramRun.h"

namespace {

class BalanceRunTest : public testing_support::ProgramRunTest {};

TEST_F(BalanceRunTest, SteadyTapsOnTheFirstLevelBankTheSecondLevelsCostWithinTwoMinutes) {
  std::ifstream record(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/records/levels/level_2.json");
  const int cost = nlohmann::json::parse(record)["costToOpen"].get<int>();
  // A tap every half second; the restart button (which banks the level's score) every 20 s, about
  // when three hearts are gone.
  std::ostringstream script;
  for (int half = 2; half < 240; ++half) {
    script << "at " << half * 0.5 << " tap 50% 45%\n";
    if (half % 40 == 0) script << "at " << half * 0.5 + 0.25 << " press HUD/TopBar/Restart\n";
  }
  script << "at 120.25 press HUD/TopBar/Restart\nat 122 quit\n";
  const auto s = Play(script.str(), "--frame-time 0.02");
  EXPECT_GE(s.value("accountScore", 0), cost) << s.dump();
  EXPECT_LT(s.value("accountScore", 0), cost * 2) << "not so fast that the second level is a formality";
}

}  // namespace
