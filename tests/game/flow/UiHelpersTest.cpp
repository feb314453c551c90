/*
 * Tests small interface components: input hints, a panel toggle, a destroy button, a debug overlay
 * and a button that loads scenes by number. Objects are built in code, their references are set,
 * and then frames are stepped or operations are invoked by name as a button would do. A shared log
 * capture lets the tests count warnings, so a component that repeats itself each frame is noticed.
 * Components that act on waking are put on inactive objects and activated once their references
 * are set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "../gameplay/GameplayFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/flow/DebugViewing.h"
#include "game/flow/DestroyObj.h"
#include "game/flow/HelperLogic.h"
#include "game/flow/LBOpenClose.h"
#include "game/flow/SwitchSceneTest.h"

namespace game {
namespace {

class UiHelpersTest : public testing::GameplayTest {
 protected:
  // The log member is built before this body runs, so warnings raised during registration would be
  // counted by the tests too.
  UiHelpersTest() { RegisterGame(engine); }

  /// A hint object with its label, built inactive like a scene's objects.
  engine::GameObject* Hint(const std::string& name, const std::string& text) {
    engine::GameObject* hint = scene().CreateObject(name);
    scene().CreateObject("Label", &hint->transform())->AddComponent<engine::Text>()->text = text;
    return hint;
  }
  // Texts come in the order they were logged, which the tests with several warnings depend on.
  std::vector<std::string> Warnings() const { return log.Texts(engine::LogLevel::Warning); }

  engine::LogCapture log;
};

// The name becomes part of the test's name, so it must be made of letters and digits and differ
// from case to case.
struct HintCase {
  const char* name;
  bool mouse;
  bool mouseHintShown;
  const char* shown;
};

// The fixture does not bring gtest's parameter support, so that is inherited separately. The
// leading :: is needed because plain "testing" here means the namespace of the game's own fixture.
class HelperLogicTest : public UiHelpersTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HelperLogicTest, ShowsOnlyTheHintOfTheInputKind) {
  // Set before the data manager and the helper exist, so the kind of input is settled when the
  // helper makes its choice.
  DataManager::SetMouseInput(GetParam().mouse);
  CreateData();
  engine::GameObject* pc = Hint("HintMouse", "Click to throw");
  engine::GameObject* mobile = Hint("Hint", "Tap to throw");
  // Stays inactive until both hints are assigned. Otherwise the component could wake with empty
  // references.
  engine::GameObject* buttons = scene().CreateObjectInactive("Buttons");
  auto* helper = buttons->AddComponent<HelperLogic>();
  helper->helperPC = pc;
  helper->helperMobile = mobile;
  buttons->SetActive(true);
  Step();
  EXPECT_EQ(pc->activeSelf(), GetParam().mouseHintShown);
  EXPECT_EQ(mobile->activeSelf(), !GetParam().mouseHintShown);
  EXPECT_EQ(HelperLogic::ShownHintText(), GetParam().shown);
  EXPECT_FALSE(log.Contains("HelperLogic")) << ::testing::PrintToString(Warnings());
}

INSTANTIATE_TEST_SUITE_P(InputKinds, HelperLogicTest,
                         ::testing::Values(HintCase{"Touch", false, false, "Tap to throw"},
                                           HintCase{"Mouse", true, true, "Click to throw"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The mouse hint is left unset as well, and three frames pass, yet one warning is expected: it
// must be neither per field nor per frame.
TEST_F(UiHelpersTest, HintsWithoutADataManagerStayAsTheyAreWithOneWarning) {
  engine::GameObject* mobile = Hint("Hint", "Tap to throw");
  auto* helper = scene().CreateObject("Buttons")->AddComponent<HelperLogic>();
  helper->helperMobile = mobile;
  Step(3);
  EXPECT_TRUE(mobile->activeSelf());
  EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(UiHelpersTest, APanelToggleIsGoneInTheFirstFrame) {
  engine::GameObject* panel = scene().CreateObject("Panel");
  engine::GameObject* toggle = scene().CreateObjectInactive("Toggle");
  toggle->AddComponent<LBOpenClose>()->LB = panel;
  // The toggle removes itself once awake, while the panel it refers to must stay.
  toggle->SetActive(true);
  Step();
  EXPECT_EQ(scene().Find("Toggle"), nullptr);
  EXPECT_NE(scene().Find("Panel"), nullptr);
}

TEST_F(UiHelpersTest, OpenCloseHidesAShownPanelAndShowsAHiddenOne) {
  engine::GameObject* panel = scene().CreateObject("Panel");
  // Kept inactive: awake, it would take itself away.
  auto* toggle = scene().CreateObjectInactive("Toggle")->AddComponent<LBOpenClose>();
  toggle->LB = panel;
  // Called once by name, the way a button reaches it, and once directly below. A true result shows
  // that the name is known to the component.
  ASSERT_TRUE(engine::InvokeOperation(toggle->gameObject(), "OpenClose"));
  EXPECT_FALSE(panel->activeSelf());
  toggle->OpenClose();
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(UiHelpersTest, DestroyRemovesTheObjectAndASecondClickIsQuiet) {
  scene().CreateObject("Target");
  auto* button = scene().CreateObject("Button")->AddComponent<DestroyObj>();
  button->destroyObj = scene().Find("Target");
  ASSERT_TRUE(engine::InvokeOperation(button->gameObject(), "Destroy"));
  // The removal is checked after a full frame, not straight after the call.
  Step();
  EXPECT_EQ(scene().Find("Target"), nullptr);
  // The reference was set but its object is gone. This case stays silent, unlike a reference that
  // was never set, which logs a warning.
  button->Destroy();
  EXPECT_FALSE(log.Contains("DestroyObj")) << ::testing::PrintToString(Warnings());
}

// The order of the warnings follows the first round: the destroy button, then the toggle, then the
// debug view, which reports during the step. Two more rounds must add nothing.
TEST_F(UiHelpersTest, UnsetSettingsLogOnceAndDoNothing) {
  auto* destroy = scene().CreateObject("DestroyButton")->AddComponent<DestroyObj>();
  auto* toggle = scene().CreateObjectInactive("Toggle")->AddComponent<LBOpenClose>();
  auto* debug = scene().CreateObject("Debug")->AddComponent<DebugViewing>();
  for (int click = 0; click < 3; ++click) {
    destroy->Destroy();
    toggle->OpenClose();
    Step();
  }
  ASSERT_NE(debug, nullptr);
  const auto warnings = Warnings();
  // Stops the test on a wrong count, since the lines below index three entries.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("DestroyButton: DestroyObj.destroyObj is not set"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("Toggle: LBOpenClose.LB is not set"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("Debug: DebugViewing.cubeRotation is not set"), std::string::npos) << warnings[2];
}

// The component sits on the root and not on the overlay it hides, so hiding the overlay does not
// switch off the object that listens for the key.
class DebugViewingTest : public UiHelpersTest {
 protected:
  DebugViewingTest() {
    audio = &engine.AddSubsystem(engine::AudioSystem::Create({.headless = true, .recordPath = {}, .deviceName = {}}));
    // Everything below is wired while the root is inactive, and the component wakes with its
    // references complete.
    engine::GameObject* root = scene().CreateObjectInactive("Debug");
    overlay = scene().CreateObject("Overlay", &root->transform());
    cube = scene().CreateObject("Cube", &overlay->transform());
    debug = root->AddComponent<DebugViewing>();
    debug->cubeRotation = cube;
    debug->timeScale = scene().CreateObject("TimeScale", &overlay->transform())->AddComponent<engine::Text>();
    debug->audioPause = scene().CreateObject("AudioPause", &overlay->transform())->AddComponent<engine::Text>();
    debug->frameRate = scene().CreateObject("FrameRate", &overlay->transform())->AddComponent<engine::Text>();
    debug->overlay = overlay;
    root->SetActive(true);
  }
  // The release is only queued here and is handled in the next frame. Two presses therefore need a
  // Step between them, or the second would not be a fresh press.
  void PressToggle() {
    engine.input().QueueKey(DebugViewing::kToggleKey, true);
    Step();
    engine.input().QueueKey(DebugViewing::kToggleKey, false);
  }
  // The angle of a quaternion carries no axis or direction and stays within one turn, so
  // differences are meaningful for small rotations such as the 30 degrees used here.
  float CubeDegrees() const { return glm::degrees(glm::angle(cube->transform().localRotation())); }

  engine::Subsystem* audio = nullptr;
  engine::GameObject* overlay = nullptr;
  engine::GameObject* cube = nullptr;
  DebugViewing* debug = nullptr;
};

TEST_F(DebugViewingTest, HiddenUntilTheKeyShowsItAndTheKeyHidesItAgain) {
  // The overlay is built active, so this also shows that the component hides it by itself in the
  // first frame.
  Step();
  EXPECT_FALSE(overlay->activeSelf());
  PressToggle();
  EXPECT_TRUE(overlay->activeSelf());
  Step();
  PressToggle();
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(DebugViewingTest, SpinsThirtyDegreesPerSecondAndShowsTheRunningState) {
  PressToggle();
  // Taken after the frame that opened the overlay, so that frame's rotation is not counted. The 60
  // frames that follow are one second, hence 30 degrees.
  const float before = CubeDegrees();
  Step(60);
  EXPECT_NEAR(CubeDegrees() - before, 30.0f, 0.5f);
  EXPECT_EQ(debug->timeScale->text, "timeScale: 1");
  EXPECT_EQ(debug->audioPause->text, "audioPause: False");
}

TEST_F(DebugViewingTest, WhileAnAdvertisementPausesTheGameTheCubeStandsStill) {
  PressToggle();
  engine.time().SetTimeScale(0.0f);
  engine::AudioListener::SetPause(true);
  Step();
  const float before = CubeDegrees();
  Step(30);
  EXPECT_FLOAT_EQ(CubeDegrees(), before);
  EXPECT_EQ(debug->timeScale->text, "timeScale: 0");
  EXPECT_EQ(debug->audioPause->text, "audioPause: True");
  // The pause flag is static and would outlast this test. The checks above are EXPECTs, which do
  // not leave early, so this line is reached even when one fails.
  engine::AudioListener::SetPause(false);
  engine.time().SetTimeScale(1.0f);
}

TEST_F(DebugViewingTest, TheFrameRateFollowsTheUnscaledFrameTimeSmoothly) {
  PressToggle();
  Step(30);
  EXPECT_EQ(debug->frameRate->text, "fps: 60") << "a headless run's fixed frame time";
  // Measured in scaled time, the rate would come out as 60 / 0.2 = 300.
  engine.time().SetTimeScale(0.2f);
  Step(30);
  EXPECT_EQ(debug->frameRate->text, "fps: 60") << "slow motion leaves the frame rate alone";
  engine.time().SetTimeScale(1.0f);
  // Frames of 1/30 s: the figure moves towards 30 without jumping there in one frame.
  Step(1, 1.0 / 30.0);
  // A plain reading would be 30 at once. Staying above 50 shows that one slow frame has limited
  // weight.
  const float afterOne = debug->smoothedFrameRate();
  EXPECT_LT(afterOne, 60.0f);
  EXPECT_GT(afterOne, 50.0f);
  // Three seconds of slow frames let the smoothed figure settle until it rounds to 30.
  Step(90, 1.0 / 30.0);
  EXPECT_EQ(debug->frameRate->text, "fps: 30");
}

// The float nearest to 0.1 is slightly larger than 0.1, and those extra digits must not appear in
// the label.
TEST(DebugViewingText, TimeScaleReadsAsTheShortestDecimal) {
  EXPECT_EQ(DebugViewing::TimeScaleText(0.5f), "timeScale: 0.5");
  EXPECT_EQ(DebugViewing::TimeScaleText(0.1f), "timeScale: 0.1");
  EXPECT_EQ(DebugViewing::TimeScaleText(1.0f), "timeScale: 1");
}

// The two scenes have no objects and so no transition. Number 0 stands for MainMenu and 1 for
// GameScene.
class SwitchSceneTestTest : public UiHelpersTest {
 protected:
  SwitchSceneTestTest() {
    const auto root = _folder / "assets";
    for (const char* name : {"MainMenu", "GameScene"}) {
      engine::testing::ScratchFolder::Write(root / "scenes" / (std::string(name) + ".json"),
                                            std::string(R"({ "name": ")") + name + R"(", "objects": [] })");
    }
    engine.assets().SetRoots({root.string(), TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
  }
  ~SwitchSceneTestTest() override { engine.scenes().ResetActive("Empty"); }
  /// Steps until `name` is active; false if it never became so.
  bool Reaches(const std::string& name) {
    // Looks before stepping, so a scene that is already active costs no frame. The limit turns a
    // load that never ends into a failed check.
    for (int frame = 0; frame < 600; ++frame) {
      if (engine.scenes().activeSceneName() == name) return true;
      Step();
    }
    return false;
  }
};

TEST_F(SwitchSceneTestTest, BuildNumbersLoadTheirScenesAtOnce) {
  // The number comes with the call, as a designer's button passes it.
  auto* button = scene().CreateObject("Button")->AddComponent<SwitchSceneTest>();
  ASSERT_TRUE(engine::InvokeOperation(button->gameObject(), "SwitchScene", 1));
  EXPECT_TRUE(Reaches("GameScene"));
  button = scene().CreateObject("Button")->AddComponent<SwitchSceneTest>();  // the first went with its scene
  ASSERT_TRUE(engine::InvokeOperation(button->gameObject(), "SwitchScene", 0));
  EXPECT_TRUE(Reaches("MainMenu"));
}

// The numbers lie just below the range, just past its end and far beyond it. Each call warns, in
// contrast to unset references, which are reported once.
TEST_F(SwitchSceneTestTest, AnUnknownNumberWarnsAndLoadsNothing) {
  auto* button = scene().CreateObject("Button")->AddComponent<SwitchSceneTest>();
  for (int id : {-1, 2, 1000}) button->SwitchScene(id);
  // Gives a load started by mistake some frames to show itself. "Test" is the scene the fixture
  // begins with.
  Step(5);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Test");
  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("No scene number -1"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace game
