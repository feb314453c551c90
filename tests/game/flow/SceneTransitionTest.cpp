/*
 * Drives scene switches behind a loading screen in a real engine, frame by frame, and checks the
 * screen, the active scene and the counters on the way. The fixture writes small scene files and
 * slows their parsing so that frame counts hold. A typical test loads a scene directly, asks for a
 * switch, then steps until the switching flag falls. The switch count, the due advertisement and
 * the number of advertisements asked for are read through static members, so their values before
 * and after the end of a switch show when they change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "../gameplay/GameplayFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSetup.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/ads/AdsSettings.h"
#include "game/flow/SceneSwitch.h"
#include "game/flow/SceneTransition.h"

namespace game {
namespace {

TEST(SceneTransitionPercent, WholePercentWithHalvesToTheEvenNeighbour) {
  struct Case {
    float progress;
    const char* text;
  };
  const Case cases[] = {{0.45f, "45%"},
                        {0.125f, "12%"},
                        {0.375f, "38%"},
                        {0.0f, "0%"},
                        {0.9f, "90%"},
                        {1.0f, "100%"},
                        {-0.5f, "0%"},
                        {3.0f, "100%"},
                        {std::numeric_limits<float>::quiet_NaN(), "0%"},
                        {std::numeric_limits<float>::infinity(), "100%"}};
  for (const Case& c : cases) EXPECT_EQ(SceneTransition::PercentText(c.progress), c.text) << c.progress;
}

/// The two scenes of the game, each carrying the shipped transition object (loading screen, its
/// progress display and animation) and a marker object, loaded for real from a scratch root.
class SceneTransitionTest : public testing::GameplayTest {
 protected:
  // Both scenes hold their own copy of the transition template, so a switch brings a second
  // transition into the world and the tests can check that one remains.
  SceneTransitionTest() {
    const auto root = _folder / "assets";
    for (const char* name : {"MainMenu", "GameScene"}) {
      engine::testing::ScratchFolder::Write(root / "scenes" / (std::string(name) + ".json"),
                                            std::string(R"({ "name": ")") + name +
                                                R"(", "objects": [ { "$template": "templates/scene_transition" },
                                                  { "name": "Ads", "components": [ { "type": "AdsManager" } ] },
                                                  { "name": ")" +
                                                name + R"(Marker" } ] })");
    }
    // The scratch root supplies the scenes written above. The transition template is not written
    // here, so it has to come from one of the asset directories.
    engine.assets().SetRoots({root.string(), TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    // Slower than any machine's parse, so the frames below hold on a busy machine too.
    engine.scenes().SetParseHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
    RegisterGame(engine);
    ui = &engine::AddUiSubsystems(engine);
    ui->SetScreenSize({1920, 1080});
    // Every due advertisement is handed on: the rules that hold some back are tested on their own.
    AdsSettings unhurried;
    unhurried.firstSessionQuietSeconds = 0.0f;
    unhurried.secondsBetweenFullScreenAds = 0.0f;
    AdsSettings::SetCurrent(unhurried);
  }
  // A derived destructor runs before that of its base, so the loaded scene is replaced while the
  // fixture's engine still exists.
  ~SceneTransitionTest() override { engine.scenes().ResetActive("Empty"); }

  // A failed ASSERT leaves just this function: the test is marked as failed, but the caller goes
  // on with its next line.
  void Load(const std::string& name) { ASSERT_TRUE(engine.scenes().LoadSceneNow(name).ok()); }
  const std::string& Active() { return engine.scenes().activeSceneName(); }
  // ASSERT needs a function returning void, so a missing instance is reported with EXPECT. Call
  // this after a scene with the transition has been loaded.
  SceneTransition& Transition() {
    SceneTransition* t = SceneTransition::Instance();
    EXPECT_NE(t, nullptr);
    return *t;
  }
  // Inside the class this method hides the type of the same name, hence the full engine::Animator.
  engine::Animator& Animator() { return *Transition().GetComponent<engine::Animator>(); }

  /// Steps until the switch has ended; returns the frames it took (0 when it did not end).
  int Finish(int limit = 600) {
    // Steps before it looks, so the result includes the frame in which the switch ended. At 60
    // frames a second the default limit is ten seconds of game time.
    for (int frame = 1; frame <= limit; ++frame) {
      Step();
      if (!SceneTransition::SceneIsSwitching()) return frame;
    }
    return 0;
  }
  // Looks in the persistent scene as well as the active one, because a transition that outlives
  // its scene need not be in the active one. Copies already marked for destruction are left out.
  int CountTransitions() {
    int count = 0;
    for (engine::Scene* s : {&engine.scenes().active(), &engine.scenes().persistent()})
      for (engine::GameObject* root : s->roots())
        for (auto* t : root->GetComponentsInChildren<SceneTransition>()) count += t->destroying() ? 0 : 1;
    return count;
  }

  // Tests compare this with absolute numbers, so they rely on the count being 0 when a test
  // begins.
  static long long Ads() { return SceneTransition::fullScreenAdsAsked(); }

  engine::UiSystem* ui = nullptr;
};

TEST_F(SceneTransitionTest, ASwitchCoversLoadsBehindTheScreenActivatesAfterTheCoverAndUncovers) {
  Load("MainMenu");
  Step();
  // The reference is kept across the scene change. That holds because this object survives its own
  // switch, which is checked below.
  SceneTransition& t = Transition();
  ASSERT_TRUE(t.textPercent && t.imageProgressBar && t.background) << "the template wires the screen";
  EXPECT_FALSE(t.background->raycastTarget) << "hidden: the menu takes the pointer";

  EXPECT_TRUE(SceneTransition::SwitchScene("GameScene"));
  EXPECT_TRUE(SceneTransition::SceneIsSwitching());
  EXPECT_EQ(SceneTransition::lastSceneName(), "MainMenu");
  Step();
  EXPECT_TRUE(Animator().IsInState("Covering"));
  EXPECT_TRUE(t.background->raycastTarget) << "the covering screen blocks the menu";
  EXPECT_TRUE(t.background->gameObject().activeInHierarchy());

  // The cover takes 0.5 s and the activation waits 0.3 s more of game time.
  int frames = 1;
  // The count starts at 1 for the step already taken. At 60 frames a second, 0.5 s of cover and
  // 0.3 s of waiting are 30 + 18 = 48 frames, and the next one activates the scene: 49. The limit
  // of 300 ends the loop if that never happens.
  while (Active() != "GameScene" && frames < 300) {
    Step();
    ++frames;
    if (Active() == "MainMenu") {
      // stof reads the leading number and stops at the percent sign, so "45%" gives 45.
      const float p = std::stof(t.textPercent->text);
      EXPECT_LE(p, 90.0f) << "held back below activation";
      // The bar has to show the rounded percentage too: a raw progress of 0.453 would give 45.3
      // here against a label of 45.
      EXPECT_FLOAT_EQ(t.imageProgressBar->fillAmount * 100.0f, p) << "bar and label agree";
    }
  }
  ASSERT_EQ(Active(), "GameScene");
  EXPECT_EQ(frames, 49) << "the frame the screen covered everything and 0.3 s more passed";
  EXPECT_TRUE(SceneTransition::SceneIsSwitching()) << "the new scene is still behind the screen";
  EXPECT_EQ(SceneTransition::Instance(), &t) << "the transition survives its own switch";

  // This is the first frame of the uncovering. With the 29 that Finish counts it makes 30 frames,
  // or 0.5 s.
  Step();
  EXPECT_EQ(CountTransitions(), 1) << "the copy in the new scene removed itself";
  EXPECT_TRUE(Animator().IsInState("Uncovering"));
  EXPECT_EQ(t.textPercent->text, "100%") << "the display goes on during the end animation";
  EXPECT_EQ(t.imageProgressBar->fillAmount, 1.0f);
  EXPECT_EQ(Finish(), 29) << "the end animation's frames";
  EXPECT_FALSE(t.background->raycastTarget);
  // A marker text: if the display were still being refreshed, the next frames would overwrite it.
  t.textPercent->text = "kept";
  Step(3);
  EXPECT_EQ(t.textPercent->text, "kept") << "the display stops with the switch";
  EXPECT_FALSE(t.background->gameObject().activeInHierarchy()) << "hidden again";
}

// Switches to the menu leave the level count alone but make an advertisement due. The tenth level
// switch therefore brings the third advertisement: one at the fifth, one at the menu, one at the
// tenth.
TEST_F(SceneTransitionTest, AdsAfterEveryFifthLevelSwitchAndEveryReturnToTheMenu) {
  Load("MainMenu");
  Step();
  // Both numbers are running totals expected once the switch to this scene is over, not changes
  // made by it.
  struct Switch {
    const char* scene;
    int switchesAfter;
    int adsAfter;
  };
  const Switch sequence[] = {{"GameScene", 1, 0}, {"GameScene", 2, 0}, {"GameScene", 3, 0},  {"GameScene", 4, 0},
                             {"GameScene", 5, 1}, {"GameScene", 6, 1}, {"MainMenu", 6, 2},   {"GameScene", 7, 2},
                             {"GameScene", 8, 2}, {"GameScene", 9, 2}, {"GameScene", 10, 3}, {"MainMenu", 10, 4}};
  for (const Switch& s : sequence) {
    ASSERT_TRUE(SceneTransition::SwitchScene(s.scene));
    EXPECT_EQ(SceneTransition::numberOfSwitches(), s.switchesAfter) << "counted when the switch starts";
    // On the fifth switch the table says 1 and an advertisement is due, so 1 - 1 = 0 have been
    // asked for so far. On the sixth none is due and the total stays at 1.
    EXPECT_EQ(Ads(), s.adsAfter - (SceneTransition::adDue() ? 1 : 0)) << "shown only at the end";
    ASSERT_GT(Finish(), 0);
    EXPECT_EQ(Active(), s.scene);
    EXPECT_EQ(Ads(), s.adsAfter) << "after switch " << s.switchesAfter << " to " << s.scene;
    EXPECT_FALSE(SceneTransition::adDue());
  }
  EXPECT_EQ(CountTransitions(), 1);
}

// "Throw" counts as a level, so the first switch to it is the fifth and makes an advertisement
// due. The wait lasts through the sixth switch, and the seventh asks for one advertisement, not
// two.
TEST_F(SceneTransitionTest, ADueAdvertisementWaitsWhileABallFliesAndComesAtTheNextCalmSwitch) {
  // "Throw" is a level with a ball in flight when it is uncovered; "GameScene" is calm.
  engine::testing::ScratchFolder::Write(
      _folder / "assets" / "scenes" / "Throw.json",
      R"({ "name": "Throw", "objects": [ { "$template": "templates/scene_transition" },
                                             { "name": "Ads", "components": [ { "type": "AdsManager" } ] },
                                             { "name": "Ball", "components": [ { "type": "BallLogic", "canDestroy": false } ] } ] })");
  Load("MainMenu");
  Step();
  // Brings the level count to four, one short of an advertisement.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(SceneTransition::SwitchScene("GameScene"));
    ASSERT_GT(Finish(), 0);
  }
  ASSERT_TRUE(SceneTransition::SwitchScene("Throw"));
  ASSERT_GT(Finish(), 0);
  EXPECT_EQ(Ads(), 0) << "not over a flying ball";
  EXPECT_TRUE(SceneTransition::adDue()) << "it waits";
  ASSERT_TRUE(SceneTransition::SwitchScene("Throw"));
  ASSERT_GT(Finish(), 0);
  EXPECT_EQ(Ads(), 0);
  ASSERT_TRUE(SceneTransition::SwitchScene("GameScene"));
  ASSERT_GT(Finish(), 0);
  EXPECT_EQ(Ads(), 1) << "the seventh switch is calm";
  EXPECT_FALSE(SceneTransition::adDue());
}

TEST_F(SceneTransitionTest, ASwitchDuringSlowMotionOrAPauseRestoresFullSpeed) {
  for (float scale : {0.2f, 0.0f}) {
    Load("GameScene");
    Step();
    engine.time().SetTimeScale(scale);
    SceneTransition::SwitchScene("MainMenu");
    // Read before any frame is stepped: the speed must be restored by the request itself, since
    // the cover and the wait after it run on game time.
    EXPECT_EQ(engine.time().timeScale(), 1.0f) << scale;
    ASSERT_GT(Finish(), 0) << "a pause would otherwise freeze the cover for ever";
  }
}

TEST_F(SceneTransitionTest, ASecondRequestDuringASwitchIsIgnored) {
  Load("MainMenu");
  Step();
  ASSERT_TRUE(SceneTransition::SwitchScene("GameScene"));
  // Frame 40 lies between full cover at 30 and activation at 49, so the second request arrives
  // while the old scene is still active.
  Step(40);
  engine::LogCapture log;
  EXPECT_FALSE(SceneTransition::SwitchScene("MainMenu"));
  SwitchScene("MainMenu");  // nor through the game's own switch
  EXPECT_TRUE(log.Contains("Scene switch to MainMenu ignored: a switch is under way"));
  ASSERT_GT(Finish(), 0);
  EXPECT_EQ(Active(), "GameScene");
  EXPECT_EQ(SceneTransition::numberOfSwitches(), 1);
  EXPECT_EQ(Ads(), 0) << "the ignored return to the menu asks for no advertisement";
  // Two seconds are more than the 49 frames a waiting switch would need to become visible.
  Step(120);
  EXPECT_EQ(Active(), "GameScene") << "nothing queued behind";
}

// The scene name is the same before and after, so the object's address and the number of copies
// are what show that the newcomer gave way.
TEST_F(SceneTransitionTest, AMenuReloadedThroughTheTransitionKeepsTheFirstObject) {
  Load("MainMenu");
  Step();
  SceneTransition* first = SceneTransition::Instance();
  SwitchScene("MainMenu");
  ASSERT_GT(Finish(), 0);
  EXPECT_EQ(SceneTransition::Instance(), first);
  EXPECT_EQ(CountTransitions(), 1);
  EXPECT_EQ(SceneTransition::numberOfSwitches(), 0) << "the menu is not a level";
  SwitchScene("GameScene");
  ASSERT_GT(Finish(), 0) << "the first object keeps working";
  EXPECT_EQ(Active(), "GameScene");
}

// A scene change made outside a switch must not be remembered as the arrival that the next switch
// waits for.
TEST_F(SceneTransitionTest, AScenePutInPlaceWithoutTheTransitionDoesNotUncoverTheNextSwitchEarly) {
  Load("MainMenu");
  Step();
  LoadSceneDirectly("GameScene");  // a scene change no switch asked for
  Step(2);
  ASSERT_EQ(Active(), "GameScene");
  EXPECT_FALSE(SceneTransition::SceneIsSwitching());
  SceneTransition::SwitchScene("MainMenu");
  // Covered since frame 30 and not due to activate before frame 49, so frame 45 falls inside the
  // wait.
  Step(45);  // covered, activation not yet allowed
  EXPECT_EQ(Active(), "GameScene");
  EXPECT_TRUE(Animator().IsInState("Covered")) << "the screen stays up until the new scene is there";
  ASSERT_GT(Finish(), 0);
  EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(SceneTransitionTest, ASceneThatCannotLoadIsUncoveredAndTheOldSceneStays) {
  Load("MainMenu");
  Step();
  engine::LogCapture log;
  // The request is accepted because the failure shows up only during loading. The switch must then
  // still run to its end.
  ASSERT_TRUE(SceneTransition::SwitchScene("Nowhere"));
  ASSERT_GT(Finish(), 0) << "the screen does not stay up for ever";
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_TRUE(log.Contains("Scene Nowhere could not be loaded"));
  EXPECT_FALSE(Transition().background->raycastTarget) << "the menu can be used again";
  // A new request is refused while a switch is under way, so its acceptance shows that the failed
  // one was fully closed.
  EXPECT_TRUE(SceneTransition::SwitchScene("GameScene"));
  ASSERT_GT(Finish(), 0);
  EXPECT_EQ(Active(), "GameScene");
}

// No scene with a transition is loaded here. False then means that no covered switch began, yet
// the scene is still loaded and the time scale still goes back to 1.
TEST_F(SceneTransitionTest, WithoutATransitionTheSceneLoadsDirectly) {
  engine.time().SetTimeScale(0.5f);
  EXPECT_FALSE(SceneTransition::SwitchScene("GameScene"));
  EXPECT_FALSE(SceneTransition::SceneIsSwitching());
  EXPECT_EQ(engine.time().timeScale(), 1.0f);
  Step();
  EXPECT_EQ(Active(), "GameScene");
}

}  // namespace
}  // namespace game
