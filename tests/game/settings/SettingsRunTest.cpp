// Game-level runs: the real program opens the settings panel from the menu and the level, moves
// its controls by script, and what was chosen is there after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/PreferenceStore.h"
#include "game/data/PreferenceKeys.h"
#include "support/ProgramRun.h"

#ifdef TUMBLE_EXE

namespace game {
namespace {

// Used both in the scripts, to press controls, and as the start of keys in the state's "labels"
// object, so renaming an object on this path affects both.
constexpr const char* kRows = "Managers/Settings/Panel/Window/Rows";

// Every Play in one test uses the same data and config folders, so a second Play acts as a restart
// of the program. SetUp empties the folder, so nothing carries over between tests.
class SettingsRunTest : public testing_support::ProgramRunTest {
 protected:
  // Opens the program's own preference file, which works because Play returns after the program
  // has exited. The fallback of -1 is no valid volume, so a missing key cannot pass for a stored
  // 0.
  float StoredFloat(const char* key) {
    engine::PreferenceStore store(std::filesystem::path(Path("config")) / engine::PreferenceStore::kFileName);
    return store.GetFloat(key, -1.0f);
  }
  /// Root mean square of the recorded mix between two times.
  double Loudness(const std::string& file, double from, double to) {
    auto clip = engine::AudioClip::Load(Path(file));
    EXPECT_TRUE(clip.ok()) << (clip.ok() ? "" : clip.error());
    // EXPECT does not stop the function, so a clip that failed to load must return here before it
    // is dereferenced. The -1 fails both the "louder than" and the "exactly silent" checks of the
    // callers.
    if (!clip.ok()) return -1.0;
    const auto& mix = **clip;
    const auto first = static_cast<std::size_t>(from * mix.sampleRate());
    // `to` may lie past the end of the recording and is cut to its length. `from` must lie before
    // that end, because the divisor below is the unsigned difference of the two.
    const auto last = std::min(mix.frames(), static_cast<std::size_t>(to * mix.sampleRate()));
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) {
      // Squares from all channels go into one sum, which is why the divisor is frames times
      // channels: half a second of stereo at 48000 Hz has 24000 frames and 48000 samples.
      for (int c = 0; c < mix.channels(); ++c) sum += std::pow(mix.Sample(i, c), 2);
    }
    return std::sqrt(sum / static_cast<double>((last - first) * static_cast<std::size_t>(mix.channels())));
  }
};

TEST_F(SettingsRunTest, TheMusicSliderAtZeroStaysThereAfterARestartAndTheMenuIsSilent) {
  const std::string rows = kRows;
  // The press lands at 1 % of the slider's width, and the stored volume is still expected to be
  // exactly 0. The state is saved at 1.5, between opening and closing, to show that the panel
  // really was open.
  const nlohmann::json first = Play(
      "at 1 press Menu/TopBar/SettingsButtonSlot/SettingsButton\n"
      "at 1.5 state " +
          Path("open.json") +
          "\n"
          "at 2 press " +
          rows +
          "/Music/Slider 1% 50%\n"
          "at 2.5 press Managers/Settings/Panel/Window/Close\n"
          "at 3 quit\n",
      "--record-audio " + Path("first.wav"), "MainMenu");
  EXPECT_EQ(Json("open.json")["settingsPanel"], true);
  EXPECT_EQ(first["settingsPanel"], false) << "closed by its Close button";
  // The window from 0.5 to 1.0 ends before the panel opens at 1 and the slider moves at 2, so it
  // proves that there was music to silence.
  EXPECT_GT(Loudness("first.wav", 0.5, 1.0), 0.02) << "the menu music before the slider moved";
  EXPECT_FLOAT_EQ(StoredFloat(preference_keys::kMusic), 0.0f);

  Play("at 3 quit\n", "--record-audio " + Path("second.wav"), "MainMenu");
  // Exact equality is meant here: the root mean square is 0 only when every sample is 0, so even a
  // faint start of the music would fail.
  EXPECT_EQ(Loudness("second.wav", 0.0, 3.0), 0.0) << "no music after the restart";
  EXPECT_FLOAT_EQ(StoredFloat(preference_keys::kMusic), 0.0f) << "written back unchanged at start";
  EXPECT_FLOAT_EQ(StoredFloat(preference_keys::kMaster), 1.0f) << "the other volumes untouched";
}

TEST_F(SettingsRunTest, TheInterfaceScaleAndThePaletteChosenInTheMenuHoldInTheLevelAfterARestart) {
  const std::string rows = kRows;
  // 99 % of the slider's width is expected to give the upper limit, 1.5, which differs from the
  // default 1.0 and so can show that the choice survived.
  const nlohmann::json menu = Play(
      "at 1 press Menu/TopBar/SettingsButtonSlot/SettingsButton\n"
      "at 1.5 press " +
          rows +
          "/InterfaceScale/Slider 99% 50%\n"
          "at 2 press " +
          rows +
          "/ColorBlind/Toggle\n"
          "at 2.5 quit\n",
      "", "MainMenu");
  EXPECT_FLOAT_EQ(menu["interfaceScale"].get<float>(), 1.5f);
  EXPECT_EQ(menu["colorBlindPalette"], true);

  // Without a scene argument Play runs GameScene, so this is both a restart and a change from the
  // menu to the level.
  const nlohmann::json level = Play("at 1 quit\n");
  EXPECT_FLOAT_EQ(level["interfaceScale"].get<float>(), 1.5f);
  EXPECT_EQ(level["colorBlindPalette"], true);
  EXPECT_EQ(level["settingsPanel"], false) << "it starts closed";
}

TEST_F(SettingsRunTest, TheLanguageButtonOnThePanelSwitchesEveryLabelAndTheChoiceOutlastsARestart) {
  const std::string rows = kRows;
  // The device language is fixed to English, so the result does not depend on the machine running
  // the test and Russian can only come from the button.
  const nlohmann::json menu = Play(
      "at 1 press Menu/TopBar/SettingsButtonSlot/SettingsButton\n"
      "at 1.5 press " +
          rows +
          "/Language/Switch\n"
          "at 2 quit\n",
      "--system-language en", "MainMenu");
  EXPECT_EQ(menu["language"], "Russian");
  ASSERT_TRUE(menu["labels"].contains(rows + "/Music/Label")) << "the panel's labels are localized: " << menu["labels"];
  // Passes English again on purpose: the stored choice has to win over the device's language.
  const nlohmann::json level = Play("at 1 quit\n", "--system-language en");
  EXPECT_EQ(level["language"], "Russian") << "kept, whatever the device says";
}

TEST_F(SettingsRunTest, ChoosingALanguageInTheListChangesEveryShownLabelAtOnce) {
  const std::string rows = kRows;
  // The first state is saved at 1.4, after the panel opened at 1 and before the list opens at 1.5,
  // so it holds the panel's labels in the old language. The second is the one written on quitting.
  const nlohmann::json after = Play(
      "at 1 press Menu/TopBar/SettingsButtonSlot/SettingsButton\n"
      "at 1.4 state " +
          Path("before.json") +
          "\n"
          "at 1.5 press " +
          rows +
          "/Language/Dropdown\n"
          "at 2 press Managers/Settings/DropdownList/Content/Item_1\n"
          "at 2.5 quit\n",
      "--system-language en", "MainMenu");
  EXPECT_EQ(after["language"], "Russian") << Log();
  const nlohmann::json before = Json("before.json");
  ASSERT_EQ(before["language"], "English");
  int compared = 0;
  for (const auto& [path, text] : before["labels"].items()) {
    const std::string english = text.get<std::string>();
    // Labels without a letter, such as a bare number, read the same in both languages and are
    // skipped. The cast is needed because isalpha is undefined for negative char values, which
    // UTF-8 bytes can be.
    if (std::none_of(english.begin(), english.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
      continue;
    ASSERT_TRUE(after["labels"].contains(path)) << path;
    EXPECT_NE(after["labels"][path], english) << path << " still reads " << english;
    ++compared;
  }
  // Without this the loop would also pass if the state listed no labels or all of them were
  // skipped.
  EXPECT_GT(compared, 10) << before["labels"];
  // German is neither the old nor the chosen language, so a Russian result must come from the
  // stored choice.
  EXPECT_EQ(Play("at 0.5 quit\n", "--system-language de", "MainMenu")["language"], "Russian");
}

TEST_F(SettingsRunTest, TheStateNamesTheDrawCallsOfTheLastDrawnFrame) {
  // The first state is saved at 0.5, before the screenshot at 0.9 makes the headless program draw;
  // the final state then reports the counts of that drawn frame.
  const nlohmann::json after = Play("at 0.5 state " + Path("undrawn.json") +
                                    "\n"
                                    "at 0.9 screenshot " +
                                    Path("shot.png") +
                                    "\n"
                                    "at 1 quit\n");
  const nlohmann::json undrawn = Json("undrawn.json")["drawCalls"];
  EXPECT_EQ(undrawn, (nlohmann::json{{"scene", 0}, {"interface", 0}, {"total", 0}}))
      << "a headless run has drawn nothing before its first picture";
  const nlohmann::json drawn = after["drawCalls"];
  // The counts below are read with get<int>(), which throws on a missing value, so the test stops
  // here first and shows the log.
  ASSERT_TRUE(drawn.is_object()) << Log();
  EXPECT_GE(drawn["scene"].get<int>(), 4) << "at least the ground, the figure, the sky and the final pass";
  EXPECT_GE(drawn["interface"].get<int>(), 1) << "the HUD";
  EXPECT_EQ(drawn["total"].get<int>(), drawn["scene"].get<int>() + drawn["interface"].get<int>());
}

TEST_F(SettingsRunTest, TheQualityListChangesTheDrawingAtOnceAndTheChoiceIsKept) {
  const std::string rows = kRows;
  // Quitting comes 0.1 seconds after the choice, so the new quality has to take effect without a
  // restart or a change of scene.
  const nlohmann::json after = Play("at 0.9 state " + Path("before.json") +
                                    "\n"
                                    "at 1 press HUD/TopBar/Settings\n"
                                    "at 1.5 press " +
                                    rows +
                                    "/Quality/Dropdown\n"
                                    "at 2 press Managers/Settings/DropdownList/Content/Item_0\n"
                                    "at 2.1 quit\n");
  // The starting quality must differ from the choice, or finding "Low" afterwards would prove
  // nothing.
  EXPECT_NE(Json("before.json")["quality"]["name"], "Low");
  EXPECT_EQ(after["quality"]["name"], "Low") << Log();
  EXPECT_EQ(after["quality"]["shadowResolution"], 0) << "the next frame draws without shadows";
  EXPECT_EQ(Play("at 0.5 quit\n", "", "MainMenu")["quality"]["name"], "Low");
}

TEST_F(SettingsRunTest, TapsOnTheOpenPanelThrowNothingAndOnceClosedATapThrows) {
  // The ball count is read three times: before the panel opens, after two taps on the open panel,
  // and at the end. Starting with 10 balls, say, the readings must be 10, 10 and 9. The last tap
  // comes half a second after Close is pressed, so the closing press and the throw stay separate.
  const nlohmann::json end = Play("at 0.9 state " + Path("before.json") +
                                  "\n"
                                  "at 1 press HUD/TopBar/Settings\n"
                                  "at 1.5 tap 10% 50%\n"  // the dimmed screen around the window
                                  "at 2 tap 45% 8%\n"     // the window's title
                                  "at 2.5 state " +
                                  Path("open.json") +
                                  "\n"
                                  "at 3 press Managers/Settings/Panel/Window/Close\n"
                                  "at 3.5 tap 50% 55%\n"
                                  "at 4 quit\n");
  const nlohmann::json open = Json("open.json");
  EXPECT_EQ(open["settingsPanel"], true) << "a tap beside the window leaves it open";
  EXPECT_EQ(end["settingsPanel"], false);
  const int before = Json("before.json")["ballsLeft"].get<int>();
  EXPECT_EQ(open["ballsLeft"].get<int>(), before) << "the taps on the open panel threw nothing";
  EXPECT_EQ(end["ballsLeft"].get<int>(), before - 1) << "the tap after closing threw";
}

TEST_F(SettingsRunTest, EscapeClosesTheOpenPanel) {
  const nlohmann::json end = Play(
      "at 1 press Menu/TopBar/SettingsButtonSlot/SettingsButton\n"
      "at 1.5 state " +
          Path("open.json") +
          "\n"
          "at 2 key Escape\n"
          "at 2.5 quit\n",
      "", "MainMenu");
  // The panel must have been open before Escape; otherwise the final "closed" would hold even if
  // the key did nothing.
  ASSERT_EQ(Json("open.json")["settingsPanel"], true);
  EXPECT_EQ(end["settingsPanel"], false);
}

}  // namespace
}  // namespace game

#endif  // TUMBLE_EXE: the program is built
