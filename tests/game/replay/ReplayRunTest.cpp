// Game-level runs: the real program records a level and plays the replay back headless, driven by
// scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRun.h"

namespace {

constexpr const char* kButton = "HUD/Replay/Button";
constexpr const char* kLeave = "HUD/Replay/Panel/Bar/Leave";
constexpr const char* kQuarter = "HUD/Replay/Panel/Bar/Speed025";
constexpr const char* kHalf = "HUD/Replay/Panel/Bar/Speed050";

class ReplayRunTest : public testing_support::ProgramRunTest {
 protected:
  std::string State(const std::string& at, const std::string& name) { return "at " + at + " state " + Path(name + ".json") + "\n"; }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// The replay is watched for exactly three seconds of frames (pressed at 6, left at 9), so every line
// after it runs three seconds later. The state files then differ in two keys only: `frame` (the
// run with the replay ran 180 frames more) and `unscaledTime` (the real time those frames took).
// Game time, score, hearts, balls, the figure, the waits that run in real time, the speed and
// everything else are those of the run without the replay. (The interface's own animations run in
// real time and go on under a replay: the figure is struck once the level's opening pop-up has
// gone.) The figure comes to rest while the replay plays: the wait that costs it a heart waits too.
TEST_F(ReplayRunTest, WatchingAReplayAfterAFallLeavesTheLevelAsItWas) {
  const std::string before = "at 4.5 tap 50% 55%\n";
  const auto plain = Play(before + State("6.5", "plainAfter") + "at 6.5 screenshot " + Path("plain.png") + "\n" +
                          "at 9 tap 45% 50%\n" + State("13", "plainLater") + "at 14 quit\n");
  const auto watched = Play(before + "at 6 press " + std::string(kButton) + "\n" + State("6.5", "watching") +
                            "at 7 press " + kQuarter + "\n" +
                            "at 7.5 tap 50% 55%\n" +  // on the replay: throws nothing
                            "at 8 screenshot " + Path("replay.png") + "\n" +  // a drawn replay frame
                            "at 9 press " + kLeave + "\n" + State("9.5", "watchedAfter") + "at 9.5 screenshot " +
                            Path("watched.png") + "\n" + "at 12 tap 45% 50%\n" + State("16", "watchedLater") +
                            "at 17 quit\n");

  const auto watching = Json("watching.json");
  ASSERT_TRUE(watching["replay"].is_object()) << Log();
  EXPECT_EQ(watching["timeScale"], 0.0) << "the level is held";
  EXPECT_GT(watching["replay"]["length"].get<double>(), 2.5);
  EXPECT_EQ(watching["replay"]["speed"], 1.0);
  EXPECT_EQ(Json("watchedAfter.json")["replay"], nullptr);

  auto alike = [](nlohmann::json a, nlohmann::json b, const char* when) {
    for (const char* key : {"frame", "unscaledTime"}) {
      EXPECT_NE(a[key], b[key]) << when << ": " << key << " counts the replay's frames";
      a.erase(key);
      b.erase(key);
    }
    EXPECT_EQ(a, b) << when;
  };
  alike(Json("plainAfter.json"), Json("watchedAfter.json"), "just after");
  alike(Json("plainLater.json"), Json("watchedLater.json"), "after more play");
  alike(plain, watched, "at the end");
  EXPECT_GT(plain["levelScore"].get<int>(), 0) << "the level was played";
  EXPECT_EQ(Bytes("plain.png"), Bytes("watched.png")) << "the same picture: every body and the camera are back";
}

TEST_F(ReplayRunTest, KeysStartAndLeaveItTheSpeedButtonsSlowItAndItLoopsAtItsEnd) {
  Play("at 1 key r\n" + State("2.2", "looped") + "at 2.5 key escape\n" + "at 3 tap 50% 55%\n" +
       "at 4 press HUD/RewardButtons/TripleScore\n" + "at 6.5 key r\n" + State("6.7", "underAd") +
       "at 7 press Managers/Ads/HouseAd/Card/Close\n" + "at 8 key r\n" + State("8.5", "full") + "at 8.5 press " +
       std::string(kHalf) + "\n" + State("9.5", "half") + "at 9.6 key e\n" + "at 10 key r\n" + State("10.2", "left") +
       "at 11 quit\n");
  const auto looped = Json("looped.json");
  ASSERT_TRUE(looped["replay"].is_object()) << Log();
  const double shortLength = looped["replay"]["length"].get<double>();
  EXPECT_NEAR(shortLength, 1.0, 0.05) << "a second of play was recorded";
  EXPECT_NEAR(looped["replay"]["time"].get<double>(), 1.2 - shortLength, 0.05) << "it began again";

  const auto underAd = Json("underAd.json");
  ASSERT_EQ(underAd["adShowing"]["kind"], "rewarded") << Log();
  EXPECT_EQ(underAd["replay"], nullptr) << "no replay under an advertisement";
  EXPECT_NE(Log().find("No replay: the game is paused"), std::string::npos);

  const auto full = Json("full.json");
  ASSERT_TRUE(full["replay"].is_object()) << Log();
  EXPECT_NEAR(full["replay"]["time"].get<double>(), 0.5, 0.05);
  const auto half = Json("half.json");
  EXPECT_EQ(half["replay"]["speed"], 0.5);
  EXPECT_NEAR(half["replay"]["time"].get<double>(), 0.5 + 0.5, 0.05) << "a second at half speed";
  EXPECT_EQ(half["time"], full["time"]) << "no game time passes in a replay";

  const auto left = Json("left.json");
  EXPECT_EQ(left["replay"], nullptr);
  EXPECT_EQ(left["timeScale"], 1.0) << "the slow-motion key did nothing during the replay";
}

}  // namespace
