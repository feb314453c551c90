/*
 * Tests the input script in its two stages: parsing text into timed commands and session settings,
 * and a runner that feeds those commands into an engine::Input frame by frame. The runner tests
 * step time by hand at 60 frames a second, so the frame in which a command takes effect can be
 * worked out exactly. Where the Input is examined, each frame calls Apply first and BeginFrame
 * second, and only then reads touches and axes. Hooks stand in for the parts of the game that a
 * script reaches outside the input, such as finding an element or failing advertisements.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/InputScript.h"
#include "support/CaseNames.h"

namespace {

TEST(InputScriptTest, APressNamesTheElementsCentreOrAPointOnIt) {
  const auto s = app::InputScript::Parse(
      "at 1 press Menu/Slider\nat 2 press Menu/Slider 0% 50%\nat 3 press A/B 100% 25%\n", "press.txt");
  ASSERT_TRUE(s.ok()) << s.error();
  const auto& c = s->commands();
  ASSERT_EQ(c.size(), 3u);
  // A press without a point means the centre; percentages are kept as fractions of the element, so
  // 0% 50% is (0, 0.5).
  EXPECT_EQ(c[0].within, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(c[1].text, "Menu/Slider");
  EXPECT_EQ(c[1].within, glm::vec2(0.0f, 0.5f));
  EXPECT_EQ(c[2].within, glm::vec2(1.0f, 0.25f));
  std::vector<glm::vec2> asked;
  app::ScriptHooks hooks;
  // The returned position is arbitrary: the test only looks at which points the runner asks for.
  hooks.findElement = [&](const std::string&, glm::vec2 within) -> std::optional<glm::vec2> {
    asked.push_back(within);
    return glm::vec2(10.0f, 20.0f);
  };
  app::InputScriptRunner runner(std::move(s.value()), hooks);
  engine::Input input;
  // 200 frames reach 3.33 s, past the last press at 3 s. The comparison below also shows that each
  // press looks its element up just once.
  for (int frame = 1; frame <= 200; ++frame) runner.Apply(frame / 60.0, input, {1280, 720});
  EXPECT_EQ(asked, (std::vector<glm::vec2>{{0.5f, 0.5f}, {0.0f, 0.5f}, {1.0f, 0.25f}}));
}

TEST(InputScriptTest, ParsesCommandsCommentsAndPercentages) {
  // Covers a comment line, a blank line, a comment after a command and several commands sharing
  // one time, which the rule of time order allows.
  const auto s = app::InputScript::Parse(
      "# three taps\n\nat 0.5 tap 50% 50%\nat 1 down 10 20 1  # secondary\nat 1 move 30 40\nat 1.5 up 30 40\n"
      "at 2 press HUD/Restart\nat 2 key Escape\nat 2 scroll -1.5\nat 3 screenshot a.png\nat 3 state s.json\nat 4 "
      "quit\n",
      "taps.txt");
  ASSERT_TRUE(s.ok()) << s.error();
  const auto& c = s->commands();
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(c[0].kind, app::ScriptCommand::Kind::Tap);
  // The percentages stay unresolved until a window size is given: half of 1280x720 is (640, 360).
  EXPECT_EQ(c[0].position.Resolve({1280, 720}), glm::vec2(640, 360));
  EXPECT_EQ(c[1].button, 1);
  EXPECT_EQ(c[4].text, "HUD/Restart");
  EXPECT_EQ(c[5].key, engine::Key::Escape);
  EXPECT_FLOAT_EQ(c[6].amount, -1.5f);
  EXPECT_TRUE(s->hasQuit());
  EXPECT_DOUBLE_EQ(s->lastTime(), 4.0);
}

struct BadScript {
  const char* name;
  const char* text;
  const char* error;
};

class InputScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrorTest, AMalformedLineNamesTheFileTheLineAndTheFault) {
  const auto s = app::InputScript::Parse(GetParam().text, "bad.txt");
  ASSERT_FALSE(s.ok());
  // The whole message is compared, so any change to the parser's wording has to be made in the
  // table as well.
  EXPECT_EQ(s.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrorTest,
    ::testing::Values(
        BadScript{"time going back", "at 1 tap 1 2\nat 0.5 tap 1 2\n", "bad.txt:2: lines must be in time order"},
        BadScript{"no time", "tap 1 2\n", "bad.txt:1: a line starts with \"at SECONDS\""},
        BadScript{"time in words", "at soon tap 1 2\n", "bad.txt:1: 'soon' is not a time in seconds"},
        BadScript{"unknown command after comments", "\n# x\nat 1 jump\n", "bad.txt:3: unknown command 'jump'"},
        BadScript{"tap without y", "at 1 tap 1\n", "bad.txt:1: tap takes X Y"},
        BadScript{"position off the screen", "at 1 tap 120% 5\n", "bad.txt:1: bad position '120% 5'"},
        BadScript{"unknown button", "at 1 down 1 2 7\n",
                  "bad.txt:1: BUTTON is 0 (primary), 1 (secondary) or 2 (middle)"},
        BadScript{"unknown key", "at 1 key Banana\n", "bad.txt:1: unknown key 'Banana'"},
        BadScript{"quit with arguments", "at 1 quit now\n", "bad.txt:1: quit takes nothing"},
        BadScript{"press at pixels", "at 1 press A/B 10 20\n",
                  "bad.txt:1: bad point on the element '10 20' (percentages of its size)"},
        BadScript{"press with one coordinate", "at 1 press A/B 10%\n",
                  "bad.txt:1: press takes an object PATH and, optionally, X% Y% on it"},
        BadScript{"ads without a word", "at 1 ads\n", "bad.txt:1: ads takes fail or ok"},
        BadScript{"ads told something else", "at 1 ads maybe\n", "bad.txt:1: ads takes fail or ok"},
        BadScript{"window told something else", "at 1 window away\n",
                  "bad.txt:1: window takes background, foreground, fullscreen or windowed"},
        BadScript{"touch in an unknown phase", "at 1 touch 0 wiggled 5 5\n",
                  "bad.txt:1: touch phases are began, moved, ended and canceled"},
        BadScript{"touch of a fractional finger", "at 1 touch 0.5 began 5 5\n",
                  "bad.txt:1: touch takes a FINGER number, a phase (began, moved, ended, canceled) and X Y"},
        BadScript{"a frame of no length", "at 0 frames 0.016 0\n", "bad.txt:1: '0' is not a frame length in seconds"},
        BadScript{"a size too small", "at 0 size 10x10\n", "bad.txt:1: size takes WIDTHxHEIGHT, each 64 to 8192"},
        BadScript{"a negative seed", "at 0 seed -3\n", "bad.txt:1: seed takes a whole number"}),
    testing_support::ByName{});

TEST(InputScriptTest, ARecordedSessionBringsItsSeedSizeAndFrameLengths) {
  // The two `frames` lines add up to one list. The command times match the ends of those frames:
  // 0.016 is the end of the first, and 0.016 + 0.25 = 0.266 the end of the second.
  auto script = app::InputScript::Parse(
      "at 0 seed 42\nat 0 size 800x600\nat 0 input mouse\nat 0 frames 0.016 0.25\nat 0 frames 0.03\n"
      "at 0.016 keydown E\nat 0.266 keyup E\nat 0.266 touch 3 moved -4.5 7\n",
      "rec.txt");
  ASSERT_TRUE(script.ok()) << script.error();
  EXPECT_EQ(script->seed(), std::optional<std::uint64_t>(42));
  EXPECT_EQ(script->size(), std::optional<glm::ivec2>(glm::ivec2(800, 600)));
  EXPECT_EQ(script->frameTimes(), (std::vector<double>{0.016, 0.25, 0.03}));
  EXPECT_EQ(script->mouseInput(), std::optional<bool>(true));
  ASSERT_EQ(script->commands().size(), 3u) << "seed, size and frames are not commands";
  EXPECT_EQ(script->commands()[2].position.x, -4.5f) << "a recorded drag may leave the window";
}

TEST(InputScriptRunnerTest, AdsFailAndOkReachTheHookInTheirFrames) {
  auto s = app::InputScript::Parse("at 0.5 ads fail\nat 1 ads ok\n", "ads.txt");
  ASSERT_TRUE(s.ok()) << s.error();
  std::vector<std::pair<int, bool>> told;
  // Declared outside the loop because the hook captures it by reference to note the frame in which
  // it was called.
  int frame = 0;
  app::ScriptHooks hooks;
  hooks.ads = [&](bool fail) { told.emplace_back(frame, fail); };
  app::InputScriptRunner runner(std::move(s.value()), hooks);
  engine::Input input;
  for (frame = 1; frame <= 120; ++frame) runner.Apply(frame / 60.0, input, {1280, 720});
  // A command runs in the first frame whose time has reached its own, equality included: 30/60 is
  // 0.5 and 60/60 is 1.
  EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{30, true}, {60, false}}));
}

TEST(InputScriptRunnerTest, ATapIsATouchThatEndsOneFrameLater) {
  // Frame 1 is at 0.0167 s, too early for 0.02, so the tap begins in frame 2 at 0.033 s and ends
  // in frame 3.
  auto s = app::InputScript::Parse("at 0.02 tap 100 50\n", "t.txt");
  ASSERT_TRUE(s.ok());
  app::InputScriptRunner runner(std::move(s.value()), {});
  engine::Input input;
  std::vector<engine::TouchPhase> phases;
  for (int frame = 1; frame <= 4; ++frame) {
    runner.Apply(frame / 60.0, input, {1280, 720});
    // BeginFrame has to follow Apply, so that what the script has just sent is seen in this same
    // frame.
    input.BeginFrame();
    for (const auto& t : input.touches()) phases.push_back(t.phase);
    if (frame == 2) {
      // The touch also counts as the primary mouse button, going down in the frame in which it
      // begins.
      EXPECT_TRUE(input.GetMouseButtonDown(0));
    }
  }
  // Comparing the full list also rules out a stationary or repeated phase between the two.
  EXPECT_EQ(phases, (std::vector<engine::TouchPhase>{engine::TouchPhase::Began, engine::TouchPhase::Ended}));
  EXPECT_TRUE(runner.finished());
}

TEST(InputScriptRunnerTest, ADragMovesTheTouchAndTheMouseAxes) {
  // At 60 frames a second the press falls in frame 1, the move in frame 3 and the release in frame
  // 6, so ten frames cover the whole drag.
  auto s = app::InputScript::Parse("at 0 down 100 100\nat 0.05 move 140 90\nat 0.1 up 140 90\n", "d.txt");
  ASSERT_TRUE(s.ok());
  app::InputScriptRunner runner(std::move(s.value()), {});
  engine::Input input;
  std::vector<engine::TouchPhase> phases;
  float axisX = 0, axisY = 0;
  for (int frame = 1; frame <= 10; ++frame) {
    runner.Apply(frame / 60.0, input, {1280, 720});
    input.BeginFrame();
    for (const auto& t : input.touches()) phases.push_back(t.phase);
    // Summed over all frames, so the result does not depend on which frame carries the movement.
    axisX += input.GetAxis("Mouse X");
    axisY += input.GetAxis("Mouse Y");
  }
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.front(), engine::TouchPhase::Began);
  EXPECT_NE(std::find(phases.begin(), phases.end(), engine::TouchPhase::Moved), phases.end());
  EXPECT_EQ(phases.back(), engine::TouchPhase::Ended);
  // An axis gives 0.1 per pixel, so 40 pixels make 4.0. Script positions grow downwards but the
  // axis grows upwards: going from y 100 to 90 gives +1.0.
  EXPECT_FLOAT_EQ(axisX, 4.0f) << "40 pixels right";
  EXPECT_FLOAT_EQ(axisY, 1.0f) << "10 pixels up";
}

}  // namespace
