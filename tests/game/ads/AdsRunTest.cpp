// Game-level runs: the real program shows its house advertisements headless, driven by scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kClose = "Managers/Ads/HouseAd/Card/Close";
constexpr const char* kTriple = "HUD/RewardButtons/TripleScore";
constexpr const char* kRain = "HUD/RewardButtons/BallsRain";

// Each test writes a timed script, lets the program play it, and then reads the JSON states that
// it saved on the way. Play returns the state at the end of the run.
class AdsRunTest : public testing_support::ProgramRunTest {
 protected:
  /// A tester's settings: full-screen advertisements from the first second, one after another.
  void NoQuietPeriod() {
    // The settings file has to be there before Play starts the program. Its two zeros lift the
    // limits that would otherwise hold back full-screen advertisements in so short a run.
    fs::create_directories(Path("config"));
    std::ofstream(Path("config/ads.json")) << R"({"firstSessionQuietSeconds": 0, "secondsBetweenFullScreenAds": 0})";
  }
  // Builds one script line that saves the game's state at the given second; Json reads the same
  // file name back after the run.
  std::string State(const std::string& at, const std::string& name) {
    return "at " + at + " state " + Path(name + ".json") + "\n";
  }
  static int Points(const nlohmann::json& state, const std::string& achievement) {
    for (const auto& a : state["achievements"])
      if (a["achievementID"] == achievement) return a["currentPointProgress"].get<int>();
    // A missing achievement gives -1, so a test that expects 0 points also proves that the
    // achievement is listed.
    return -1;
  }
  // A label counts as shown when its path is a key of the state's labels, whatever its text is.
  static bool Shown(const nlohmann::json& state, const std::string& label) { return state["labels"].contains(label); }
};

TEST_F(AdsRunTest, TheFifthLevelSwitchAndTheWayToTheMenuShowTheHouseAdvertisementOverAPausedGame) {
  NoQuietPeriod();
  // Play in the menu is the first level switch and the restarts at 3, 5.5 and 8 make four, so the
  // state at 10.4 must still be free of advertisements. The restart at 10.5 is the fifth. At 18.5
  // the state line stands before the press on Menu, because closed.json has to describe the level
  // and not the way out of it.
  const auto end = Play(
      "at 0.5 press Menu/Play\n"
      "at 3 press HUD/TopBar/Restart\nat 5.5 press HUD/TopBar/Restart\nat 8 press HUD/TopBar/Restart\n" +
          State("10.4", "fourth") + "at 10.5 press HUD/TopBar/Restart\n" + "at 13 screenshot " + Path("house_ad.png") +
          "\n" + State("13", "shown") + State("15", "later") + State("18.5", "closed") +
          "at 18.5 press HUD/TopBar/Menu\n" + State("21", "menu") + "at 21 press " + kClose + "\n" +
          State("21.2", "menuClosed") + "at 22 quit\n",
      "", "MainMenu");
  EXPECT_EQ(Json("fourth.json")["adShowing"], nullptr) << "not after the fourth";
  const auto shown = Json("shown.json");
  ASSERT_EQ(shown["scene"], "GameScene") << Log();
  EXPECT_EQ(shown["adShowing"]["kind"], "interstitial");
  EXPECT_EQ(shown["adShowing"]["secondsLeft"], 4);
  EXPECT_EQ(shown["timeScale"], 0.0);
  EXPECT_EQ(shown["adPause"]["audioPaused"], true);
  EXPECT_EQ(shown["labels"]["Managers/Ads/HouseAd/Card/Title"], "Advertisement");
  EXPECT_GT(fs::file_size(Path("house_ad.png")), 10000u);
  const auto later = Json("later.json");
  // Two real seconds lie between the states at 13 and 15: the countdown drops from 4 to 2 while
  // the game's clock keeps exactly the same value.
  EXPECT_EQ(later["time"], shown["time"]) << "game time stands still under it";
  EXPECT_EQ(later["adShowing"]["secondsLeft"], 2) << "the countdown goes on in real time";

  const auto closed = Json("closed.json");
  EXPECT_EQ(closed["adShowing"], nullptr) << "it closed by itself";
  EXPECT_EQ(closed["timeScale"], 1.0);
  EXPECT_EQ(closed["adPause"]["audioPaused"], false);
  EXPECT_GT(closed["time"].get<double>(), shown["time"].get<double>()) << "play goes on";
  EXPECT_EQ(closed["health"], shown["health"]) << "no heart lost under it";
  EXPECT_EQ(closed["ballsLeft"], shown["ballsLeft"]);

  const auto menu = Json("menu.json");
  EXPECT_EQ(menu["scene"], "MainMenu");
  EXPECT_EQ(menu["adShowing"]["kind"], "interstitial") << "every return to the menu";
  EXPECT_EQ(menu["timeScale"], 0.0);
  const auto menuClosed = Json("menuClosed.json");
  EXPECT_EQ(menuClosed["adShowing"], nullptr) << "the close button closes it at once";
  EXPECT_EQ(menuClosed["timeScale"], 1.0);
  // Both advertisements have closed, one by itself and one by its button, so a count above 0 here
  // would mean a pause that was never ended.
  EXPECT_EQ(end["adPause"]["count"], 0);
}

TEST_F(AdsRunTest, TheFirstSessionsFirstMinutesShowNoFullScreenAdvertisement) {
  // NoQuietPeriod is not called, so the usual limits apply. The return to the menu, which brings
  // an advertisement in the test above, brings none here.
  const auto end = Play("at 0.5 press Menu/Play\nat 3 press HUD/TopBar/Menu\n" + State("5.5", "menu") + "at 6 quit\n",
                        "", "MainMenu");
  const auto menu = Json("menu.json");
  EXPECT_EQ(menu["scene"], "MainMenu");
  EXPECT_EQ(menu["adShowing"], nullptr);
  EXPECT_EQ(menu["timeScale"], 1.0);
  // The log line proves that an advertisement was due and was held back; without it the test would
  // also pass if nobody had asked for one.
  EXPECT_NE(Log().find("Full-screen advertisement due: skip"), std::string::npos) << Log();
}

TEST_F(AdsRunTest, TheTripleScoreButtonShowsARewardedAdvertisementAndTriplesTheScoreWhenItEnds) {
  // The tap at 1 throws a ball so that there is a score to triple before the button is pressed at
  // 2.5. The state at 4 falls within the countdown, and the one at 9 falls after it but before the
  // advertisement leaves the screen.
  const auto end = Play("at 1 tap 50% 55%\nat 2.5 press " + std::string(kTriple) + "\n" + "at 4 screenshot " +
                        Path("rewarded.png") + "\n" + State("4", "paused") + State("9", "earned") + "at 12 quit\n");
  const auto paused = Json("paused.json");
  ASSERT_EQ(paused["adShowing"]["kind"], "rewarded") << Log();
  EXPECT_EQ(paused["timeScale"], 0.0);
  const int score = paused["levelScore"].get<int>();
  // Needed for the check below: with a score of 0, three times the score would be 0 as well and
  // would prove nothing.
  EXPECT_GT(score, 0);
  const auto earned = Json("earned.json");
  EXPECT_EQ(earned["adShowing"]["secondsLeft"], 0) << "still on screen, saying the reward is earned";
  EXPECT_EQ(earned["levelScore"], 3 * score);
  EXPECT_EQ(Points(earned, "Skin_NewYear_3"), 1);
  EXPECT_FALSE(Shown(earned, std::string(kTriple) + "/Label")) << "the button goes once it paid";
  EXPECT_TRUE(Shown(earned, std::string(kRain) + "/Label"));
  EXPECT_EQ(end["adShowing"], nullptr);
  EXPECT_EQ(end["timeScale"], 1.0);
  // At least, not exactly, three times: the game runs again after the advertisement and may add
  // points before the run ends.
  EXPECT_GE(end["levelScore"].get<int>(), 3 * score);
}

TEST_F(AdsRunTest, TheBallRainButtonRainsBallsAndCountsItsAchievementPoint) {
  // No tap comes before or after the button, so the score at the end can only come from the rain,
  // and the player's 30 balls must be untouched.
  const auto end = Play("at 1 press " + std::string(kRain) + "\n" + State("9", "earned") + "at 14 quit\n");
  EXPECT_EQ(Points(Json("earned.json"), "Skin_NewYear_2"), 1) << Log();
  EXPECT_EQ(end["ballsLeft"], 30) << "not one thrown by the player";
  EXPECT_GT(end["levelScore"].get<int>(), 0) << "the rain struck the figure";
  EXPECT_FALSE(Shown(end, std::string(kRain) + "/Label"));
}

TEST_F(AdsRunTest, ClosingARewardedAdvertisementEarlyPaysNothingAndKeepsTheButton) {
  // The advertisement is up at 3 and closed at 4, before its countdown ends. The run then goes on
  // to 10, which leaves time for a late reward to show up in the end state.
  const auto end = Play("at 1 press " + std::string(kTriple) + "\n" + State("3", "shown") + "at 4 press " + kClose +
                        "\n" + State("4.2", "closed") + "at 10 quit\n");
  ASSERT_EQ(Json("shown.json")["adShowing"]["kind"], "rewarded") << Log();
  const auto closed = Json("closed.json");
  EXPECT_EQ(closed["adShowing"], nullptr);
  EXPECT_EQ(closed["timeScale"], 1.0);
  EXPECT_EQ(Points(end, "Skin_NewYear_3"), 0);
  EXPECT_TRUE(Shown(end, std::string(kTriple) + "/Label"));
}

TEST_F(AdsRunTest, AForcedLoadFailureLeavesTheGameResponsiveAndTheButtonUsableLater) {
  // Loads fail from the start because of the program's flag, until the script's "ads ok" at 5. The
  // tap at 3.5 lies between the failed request and that switch, so its score shows that the
  // failure did not block play. The press at 6 leaves a second and a half for the load before the
  // state at 7.5.
  const auto end = Play("at 1 press " + std::string(kTriple) + "\n" + State("3", "failed") + "at 3.5 tap 50% 55%\n" +
                            State("5", "played") + "at 5 ads ok\nat 6 press " + kTriple + "\n" + State("7.5", "shown") +
                            "at 8 quit\n",
                        "--ads-fail");
  const auto failed = Json("failed.json");
  EXPECT_EQ(failed["adShowing"], nullptr);
  EXPECT_EQ(failed["timeScale"], 1.0);
  EXPECT_TRUE(Shown(failed, std::string(kTriple) + "/Label"));
  EXPECT_EQ(failed["labels"][std::string(kTriple) + "/Unavailable/Label"], "No video right now");
  EXPECT_GT(Json("played.json")["levelScore"].get<int>(), 0) << "the tap threw a ball";
  EXPECT_EQ(Json("shown.json")["adShowing"]["kind"], "rewarded") << Log();
}

TEST_F(AdsRunTest, SlowMotionIsSlowMotionAgainWhenTheAdvertisementCloses) {
  // The state at 2.4 confirms that slow motion has fully set in before the button is pressed. At 4
  // the state line comes before the press on the close button, so it still sees the paused game.
  const auto end = Play("at 1 key E\n" + State("2.4", "slow") + "at 2.5 press " + std::string(kTriple) + "\n" +
                        State("4", "shown") + "at 4 press " + kClose + "\n" + State("4.5", "after") + "at 5 quit\n");
  EXPECT_EQ(Json("slow.json")["timeScale"], 0.2);
  EXPECT_EQ(Json("shown.json")["timeScale"], 0.0) << Log();
  const auto after = Json("after.json");
  // Both sides are compared as doubles, so the state must hold 0.2 itself and not a widened float
  // such as 0.200000003.
  EXPECT_EQ(after["timeScale"], 0.2);
  EXPECT_EQ(after["fixedDeltaTime"], 0.004);
}

}  // namespace
