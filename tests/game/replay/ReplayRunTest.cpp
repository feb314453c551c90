// Game-level runs: the real program records a level and plays the replay back headless, driven by
// scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <stb_image.h>

#include "support/DecodedVideo.h"
#include "support/ProgramRun.h"

namespace {

constexpr const char* kButton = "HUD/Replay/Button";
constexpr const char* kLeave = "HUD/Replay/Panel/Bar/Leave";
constexpr const char* kQuarter = "HUD/Replay/Panel/Bar/Speed025";
constexpr const char* kHalf = "HUD/Replay/Panel/Bar/Speed050";

class ReplayRunTest : public testing_support::ProgramRunTest {
 protected:
  std::string State(const std::string& at, const std::string& name) {
    return "at " + at + " state " + Path(name + ".json") + "\n";
  }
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
  const auto watched =
      Play(before + "at 6 press " + std::string(kButton) + "\n" + State("6.5", "watching") + "at 7 press " + kQuarter +
           "\n" + "at 7.5 tap 50% 55%\n" +                   // on the replay: throws nothing
           "at 8 screenshot " + Path("replay.png") + "\n" +  // a drawn replay frame
           "at 9 press " + kLeave + "\n" + State("9.5", "watchedAfter") + "at 9.5 screenshot " + Path("watched.png") +
           "\n" + "at 12 tap 45% 50%\n" + State("16", "watchedLater") + "at 17 quit\n");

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
  Play("at 0 key r\n" + State("0", "first") + "at 1 key r\n" + State("2.2", "looped") + "at 2.5 key escape\n" +
       "at 3 tap 50% 55%\n" + "at 4 press HUD/RewardButtons/TripleScore\n" + "at 6.5 key r\n" +
       State("6.7", "underAd") + "at 7 press Managers/Ads/HouseAd/Card/Close\n" + "at 8 key r\n" +
       State("8.5", "full") + "at 8.5 press " + std::string(kHalf) + "\n" + State("9.5", "half") + "at 9.6 key e\n" +
       "at 10 key r\n" + State("10.2", "left") + "at 11 quit\n");
  EXPECT_EQ(Json("first.json")["replay"], nullptr) << "nothing to replay in the first frame";
  EXPECT_NE(Log().find("No replay: nothing has been recorded yet"), std::string::npos);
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

// The run ends while its replay plays, so the clip is that replay: a frame from its middle must be
// the picture the replay showed at that moment (the replay's buttons are left out of the clip, so
// only the picture above them is compared; H.264 changes each pixel a little).
TEST_F(ReplayRunTest, AHeadlessRunWritesItsReplayAsAVideoOfTheFigureAtTheRunsEnd) {
  Play("at 1 tap 50% 55%\nat 5 key r\n" + State("7.5", "middle") + "at 7.5 screenshot " + Path("middle.png") +
           "\nat 8 quit\n",
       "--size 640x360 --export-replay " + Path("clip.mp4"));
  const auto middle = Json("middle.json")["replay"];
  ASSERT_TRUE(middle.is_object()) << Log();
  const testing_support::Decoded clip = testing_support::Decode(Path("clip.mp4"));
  ASSERT_FALSE(clip.frames.empty()) << Log();
  EXPECT_EQ(clip.codec, "h264");
  EXPECT_EQ(clip.size, glm::ivec2(640, 360));
  EXPECT_NEAR(clip.seconds, middle["length"].get<double>(), 0.1) << "the whole replay";
  const auto index = static_cast<std::size_t>(std::lround(middle["time"].get<double>() * 30));
  ASSERT_LT(index, clip.frames.size());

  int w = 0, h = 0, channels = 0;
  unsigned char* shot = stbi_load(Path("middle.png").c_str(), &w, &h, &channels, 4);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(glm::ivec2(w, h), clip.size);
  const std::vector<std::uint8_t>& frame = clip.frames[index];
  const std::vector<std::uint8_t>& first = clip.frames.front();
  const int above = h * 70 / 100;  // the replay's bar lies below
  double offShot = 0, offFirst = 0;
  for (int i = 0; i < w * above * 4; ++i) {
    if (i % 4 == 3) continue;
    offShot += std::abs(int(frame[static_cast<std::size_t>(i)]) - int(shot[i]));
    offFirst += std::abs(int(first[static_cast<std::size_t>(i)]) - int(shot[i]));
  }
  stbi_image_free(shot);
  const double pixels = 3.0 * w * above;
  EXPECT_LT(offShot / pixels, 4.0) << "the clip's frame is the replay's picture";
  EXPECT_GT(offFirst / pixels, offShot / pixels * 2) << "and not just any frame of it";
}

TEST_F(ReplayRunTest, AClipPathThatCannotBeWrittenIsRefusedBeforeTheRun) {
  const std::string cmd = std::string(TUMBLE_EXE) + " --headless --frames 5 --data-dir " + Path("data") +
                          " --config-dir " + Path("config") + " --export-replay " + Path("missing/clip.mp4") + " > " +
                          Path("log.txt") + " 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_EQ(Log(), "tumble: --export-replay " + Path("missing/clip.mp4") + ": the folder " + Path("missing") +
                       " does not exist\n");
}

TEST_F(ReplayRunTest, SaveClipWritesADatedVideoIntoTheVideosFolderOrSaysItCannot) {
  environment = "XDG_VIDEOS_DIR=" + Path("videos");
  const std::string script =
      "at 1 tap 50% 55%\nat 2 key r\nat 2.5 press HUD/Replay/Panel/Bar/Save\n" + State("2.6", "saving") + "at 6 quit\n";
  Play(script, "--size 320x180");
  std::vector<std::filesystem::path> clips;
  for (const auto& entry : std::filesystem::directory_iterator(Path("videos/Tumble"))) clips.push_back(entry.path());
  ASSERT_EQ(clips.size(), 1u) << Log();
  const std::string name = clips.front().filename().string();
  EXPECT_EQ(name.rfind("Tumble 20", 0), 0u) << name;
  EXPECT_EQ(clips.front().extension(), ".mp4");
  EXPECT_NE(Log().find("Saved the replay to " + clips.front().string()), std::string::npos) << Log();
  EXPECT_EQ(testing_support::Decode(clips.front()).size, glm::ivec2(320, 180));
  EXPECT_TRUE(Json("saving.json")["replay"].is_object()) << "the replay plays on while it saves";

  Play(script, "--size 320x180");
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Path("videos/Tumble"))) ++count;
  EXPECT_EQ(count, 2u) << "a second clip never replaces the first";

  std::ofstream(Path("file")) << "not a folder";
  environment = "XDG_VIDEOS_DIR=" + Path("file");
  Play(script, "--size 320x180");
  EXPECT_NE(Log().find("Cannot save the clip: the videos folder " + Path("file") + "/Tumble cannot be made"),
            std::string::npos)
      << Log();
}

}  // namespace
