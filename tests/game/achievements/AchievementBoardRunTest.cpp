// Game-level runs: the real program plays the level, an achievement opens in play, its pop-up shows,
// and the board opened from the level's top bar lists it as done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/CaseNames.h"
#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Parser exceptions are off, so a missing or malformed file comes back as a discarded value
// instead of throwing here.
nlohmann::json SourceAsset(const std::string& name) {
  std::ifstream in(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/" + name + ".json");
  return nlohmann::json::parse(in, nullptr, false);
}

/// The group identifiers the shipped controller lists, in its order (however many there are).
std::vector<std::string> ShippedGroupIds() {
  std::vector<std::string> ids;
  const nlohmann::json managers = SourceAsset("templates/managers");
  for (const auto& child : managers["children"]) {
    if (child.value("name", "") != "AchievementsLogic") continue;
    // The list is read from the object's first component, so the order of components in the
    // template matters. Each entry is an asset name, and the group's identifier is read from that
    // asset's own file.
    for (const auto& group : child["components"][0]["achievementsGroupsSO"]) {
      ids.push_back(SourceAsset(group.get<std::string>())["groupID"].get<std::string>());
    }
  }
  return ids;
}

// The press commands add the path of a button inside the board to this one.
constexpr const char* kBoard = "Managers/AchievementsLogic/AchievementBoard/Board";

struct SizeCase {
  const char* name;
  const char* size;
};

class AchievementBoardRunTest : public testing_support::ProgramRunTest,
                                public ::testing::WithParamInterface<SizeCase> {};

// The whole run is scripted beforehand. Play carries it out and returns a state from after the
// tap, and the snapshots written on the way are read only afterwards.
TEST_P(AchievementBoardRunTest, TheChosenBallsAchievementOpensInPlayShowsItsPopUpAndTheBoardListsItDone) {
  const std::vector<std::string> groups = ShippedGroupIds();
  ASSERT_FALSE(groups.empty());
  // The pop-ups of the start play out (3 s each), then the board is opened from the top bar and
  // every group is chosen in turn; then it is closed and a tap must reach the game again.
  std::string script = "at 0.5 state " + Path("popup.json") + "\nat 0.5 screenshot " + Path("popup.png") +
                       "\nat 7 press HUD/TopBar/Board\nat 7.6 screenshot " + Path("board.png") + "\n";
  // With three groups the presses come at 8, 8.5 and 9 s, each recorded 0.25 s later. Close
  // follows at 9.5 s, the closed snapshot at 10 s, the tap at 10.1 s and the end at 10.7 s.
  double t = 8;
  for (std::size_t i = 0; i < groups.size(); ++i, t += 0.5) {
    script += "at " + std::to_string(t) + " press " + kBoard + "/Window/Groups/Viewport/Content/Group_" + groups[i] +
              "\nat " + std::to_string(t + 0.25) + " state " + Path("group" + std::to_string(i) + ".json") + "\n";
  }
  script += "at " + std::to_string(t) + " press " + std::string(kBoard) + "/Window/Close\n";
  script += "at " + std::to_string(t + 0.5) + " state " + Path("closed.json") + "\n";
  script += "at " + std::to_string(t + 0.6) + " tap 50% 55%\n";
  script += "at " + std::to_string(t + 1.2) + " quit\n";
  const nlohmann::json end = Play(script, std::string("--size ") + GetParam().size);

  const std::string ball = end["selected"]["ball"].get<std::string>();
  std::map<std::string, bool> opened;
  for (const auto& record : end["achievements"]) opened[record["achievementID"]] = record["opened"];
  // This must come before the lookup below, because indexing the map with an unknown identifier
  // would add it as not opened.
  ASSERT_TRUE(opened.contains(ball)) << "the chosen ball has an achievement: " << end.dump();
  EXPECT_TRUE(opened[ball]) << "taken up by the level's shooting controller";

  const nlohmann::json popup = Json("popup.json")["achievementPopup"];
  ASSERT_TRUE(popup.is_object()) << "no pop-up with the achievements controller: " << popup.dump();
  EXPECT_EQ(popup["animated"], true);
  std::set<std::string> queued(popup["queue"].begin(), popup["queue"].end());
  EXPECT_TRUE(queued.contains(ball)) << popup.dump();
  // Only the file size is tested, which shows that a picture of some substance was written, not
  // what is in it.
  EXPECT_GT(fs::file_size(Path("popup.png")), 10000u);
  EXPECT_GT(fs::file_size(Path("board.png")), 10000u);

  std::set<std::string> listed;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(groups[i]);
    const nlohmann::json snapshot = Json("group" + std::to_string(i) + ".json");
    const nlohmann::json board = snapshot["achievementBoard"];
    EXPECT_EQ(board["open"], true);
    EXPECT_EQ(board["groups"], groups.size());
    std::map<std::string, bool> openedThen;
    // The records come from the same snapshot as the rows, so an achievement that opens later in
    // the run cannot make an earlier row look wrong. A row without a record counts as not opened.
    for (const auto& record : snapshot["achievements"]) openedThen[record["achievementID"]] = record["opened"];
    for (const auto& row : board["rows"]) {
      // The row's object name carries the identifier: "Achievement_A1" gives "A1".
      const std::string id = row["row"].get<std::string>().substr(std::string("Achievement_").size());
      listed.insert(id);
      const std::string progress = row["progress"];
      // A target of zero must never be shown as a fraction such as "0/0"; such a row reads "Done"
      // instead.
      EXPECT_EQ(progress.find("/0"), std::string::npos) << id << " reads " << progress;
      if (openedThen[id]) {
        EXPECT_EQ(row["done"], true) << id << " is opened";
      }
    }
  }
  EXPECT_TRUE(listed.contains(ball)) << "some group lists the ball's achievement";
  // An achievement with a record but in none of the groups could never be seen by the player, so
  // every recorded one must have turned up in some group's rows.
  for (const auto& [id, isOpen] : opened) EXPECT_TRUE(listed.contains(id)) << id << " is on the board";

  const nlohmann::json closed = Json("closed.json");
  EXPECT_EQ(closed["achievementBoard"]["open"], false);
  EXPECT_EQ(closed["achievementBoard"]["rows"].size(), 0u) << "the closing animation destroyed the rows";
  // The closed snapshot is taken 0.1 s before the tap, so the difference of one ball is the shot
  // made by that tap.
  EXPECT_EQ(end["ballsLeft"].get<int>(), closed["ballsLeft"].get<int>() - 1) << "the closed board lets the tap through";
}

INSTANTIATE_TEST_SUITE_P(Sizes, AchievementBoardRunTest,
                         ::testing::Values(SizeCase{"landscape 1280x720", "1280x720"},
                                           SizeCase{"portrait 720x1280", "720x1280"}),
                         testing_support::ByName{});

}  // namespace
