// The ball rain in the real level, played headless by the real program. The shipped reward button
// starts it only after an advertisement, so the run lays a copy of the level over the shipped
// assets with one extra button that starts it at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

class BallsRainRunTest : public testing_support::ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    fs::create_directories(dir / "assets" / "scenes");
    environment =
        "TUMBLE_ASSET_DIRS=" + Path("assets") + ":" + TUMBLE_GENERATED_ASSET_DIR + ":" + TUMBLE_SOURCE_ASSET_DIR;
    WriteLevelWithRainButton();
  }

  /// The shipped level with a "RainButton" on the HUD that calls StartRain on "BallsRain".
  void WriteLevelWithRainButton() {
    std::ifstream in(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/scenes/GameScene.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    const nlohmann::json button = nlohmann::json::parse(R"({
      "name": "RainButton",
      "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
         "anchoredPosition": [24, 0], "sizeDelta": [116, 116]},
        {"type": "Image", "sprite": "ui/icons/button", "color": "#7FD4FF", "imageType": "Sliced", "raycastTarget": true},
        {"type": "Button", "onClick": [{"target": {"$ref": "BallsRain"}, "method": "StartRain"}]}
      ]})");
    for (auto& object : scene["objects"])
      if (object.value("name", "") == "HUD") object["children"].push_back(button);
    std::ofstream(Path("assets/scenes/GameScene.json")) << scene.dump(2);
  }

  /// A warning or error about the rain or its ball.
  bool LogMentionsRainProblems() const {
    std::istringstream lines(Log());
    for (std::string line; std::getline(lines, line);) {
      const bool problem = line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0;
      if (problem && (line.find("BallsRain") != std::string::npos || line.find("rain_ball") != std::string::npos ||
                      line.find("RainButton") != std::string::npos))
        return true;
    }
    return false;
  }
};

TEST_F(BallsRainRunTest, ARainStartedByItsButtonScoresOnTheFigureWithoutSpendingAShot) {
  const auto s = Play("at 1 press HUD/RainButton\nat 1.6 screenshot " + Path("rain.png") + "\nat 6 quit\n");
  EXPECT_FALSE(LogMentionsRainProblems()) << Log();
  EXPECT_EQ(s["ballsLeft"], 30) << "the rain is not the player's stock";
  EXPECT_GT(s["levelScore"].get<int>(), 0) << Log();
  EXPECT_LT(s["health"].get<int>(), 2) << "the struck figure came to rest and cost a heart";
  EXPECT_GT(fs::file_size(Path("rain.png")), 10000u);
}

TEST_F(BallsRainRunTest, WithoutTheButtonNoRainFalls) {
  const auto s = Play("at 6 quit\n");
  EXPECT_FALSE(LogMentionsRainProblems()) << Log();
  EXPECT_EQ(s["figureReleased"], false);
  EXPECT_EQ(s["health"], 2);
  EXPECT_EQ(s["levelScore"], 0);
}

}  // namespace
