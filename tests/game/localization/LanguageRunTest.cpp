// Game-level runs: the real program picks the device's language at the first start, keeps the
// player's language afterwards, and every localized label on screen shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/CaseNames.h"
#include "support/ProgramRun.h"

namespace {

/// The shipped text of `key` in `language` as a label shows it (Arabian is not used here).
std::string Shipped(const std::string& key, const std::string& language) {
  std::ifstream in(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/localization/strings.json");
  return nlohmann::json::parse(in)[key][language].get<std::string>();
}

struct DeviceCase {
  const char* name;
  const char* code;
  const char* language;
};

class LanguageRunTest : public testing_support::ProgramRunTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(LanguageRunTest, TheFirstStartShowsTheDevicesLanguageOnEveryLabel) {
  const DeviceCase& c = GetParam();
  const auto menu = Play("at 1 quit\n", std::string("--system-language ") + c.code, "MainMenu");
  EXPECT_EQ(menu["language"], c.language) << Log();
  EXPECT_EQ(menu["labels"]["Menu/Play/Label"], Shipped("menu.play", c.language));
  EXPECT_EQ(menu["labels"]["Menu/MenuPanel/Tabs/SkinsTab/Label"], Shipped("menu.skins", c.language));
  const auto level = Play("at 1 quit\n", "--input mouse", "GameScene");
  EXPECT_EQ(level["hint"], Shipped("hud.clickToThrow", c.language));
}

INSTANTIATE_TEST_SUITE_P(Devices, LanguageRunTest,
                         ::testing::Values(DeviceCase{"Russian", "ru", "Russian"},
                                           DeviceCase{"Japanese", "ja_JP.UTF-8", "Japanese"},
                                           DeviceCase{"German", "de", "German"},
                                           DeviceCase{"Unknown", "xx", "English"}),
                         testing_support::ByName());

class LanguageRestartTest : public testing_support::ProgramRunTest {};

TEST_F(LanguageRestartTest, ALaterStartKeepsTheFirstChoiceWhateverTheDeviceSays) {
  Play("at 0.5 quit\n", "--system-language ru", "MainMenu");
  const auto later = Play("at 0.5 quit\n", "--system-language fr", "MainMenu");
  EXPECT_EQ(later["language"], "Russian");
  EXPECT_EQ(later["labels"]["Menu/Play/Label"], Shipped("menu.play", "Russian"));
  EXPECT_EQ(Log().find("Switch language to"), std::string::npos) << Log();
}

}  // namespace
