/*
 * Checks the slow motion switch: a toggle flips its flag, sound and hourglass colour at once,
 * while the time scale glides to its target over thirty steps with the fixed step following at
 * 0.02 times the scale. The first fixture builds a bare switch by hand and samples the glide frame
 * by frame through Glide and ExpectEvenSteps. The second loads the real HUD template and clicks
 * its control, which covers the wiring from pointer to switch. Both play through a headless audio
 * layer, so a test can ask which clip is sounding.
 */
#include "game/gameplay/SlowTimeLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameplayFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSetup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Operations.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSetup.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/gameplay/GameplaySetup.h"

namespace game {
namespace {

// Five seconds of a constant level, longer than the 80 frames of 0.02 s (1.6 s) that Glide steps
// by default, so the clip is still playing when a test asks after the glide.
std::shared_ptr<const engine::AudioClip> Tone(const char* name) {
  return engine::AudioClip::FromSamples(name, 44100, 1, std::vector<std::int16_t>(5 * 44100, 8000));
}

/// The switch on a HUD-like object with its hourglass, keyboard hint and a sound source that plays
/// through a headless audio layer, so the toggle sounds can be heard as voices.
class SlowTimeLogicTest : public testing::GameplayTest {
 protected:
  SlowTimeLogicTest() {
    engine.AddSubsystem(engine::AudioSystem::Create({.headless = true, .recordPath = {}, .deviceName = {}}));
  }

  // The object stays inactive until all fields are set, because the switch uses them when it
  // starts. That start comes with a later frame, so tests that depend on it step once after this
  // call.
  SlowTimeLogic* CreateSwitch() {
    engine::GameObject* hud = scene().CreateObjectInactive("SlowTime");
    glass = scene().CreateObject("Hourglass", &hud->transform())->AddComponent<engine::Image>();
    hint = scene().CreateObject("KeyHint", &hud->transform());
    source = hud->AddComponent<engine::AudioSource>();
    auto* slow = hud->AddComponent<SlowTimeLogic>();
    slow->imageGlassHour = glass;
    slow->key = hint;
    slow->audioSourceSlowTime = source;
    slow->slowingTime = {"on", std::const_pointer_cast<engine::AudioClip>(on)};
    slow->unSlowingTime = {"off", std::const_pointer_cast<engine::AudioClip>(off)};
    hud->SetActive(true);
    return slow;
  }

  float Scale() { return engine.time().timeScale(); }

  /// Steps frames of one glide step of real time until the scale rests, recording every new scale
  /// and checking at every frame that the fixed step follows it.
  std::vector<float> Glide(int maxFrames = 80) {
    // The first entry is the scale before any frame, so the number of glide steps is the size less
    // one.
    std::vector<float> seen{Scale()};
    // All the frames are run even after the scale rests. A full glide needs at most 31 of them,
    // and the others would reveal a scale that moved again.
    for (int i = 0; i < maxFrames; ++i) {
      Step(1, 0.02);
      EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.02f * Scale()) << "frame " << i;
      if (Scale() != seen.back()) seen.push_back(Scale());
    }
    return seen;
  }

  /// Every step of `values` is `delta` long (the last may be shorter, when rounding left a
  /// remainder), and there are thirty of them, or thirty-one with a remainder.
  static void ExpectEvenSteps(const std::vector<float>& values, float delta) {
    // Thirty rounded float steps can end just short of the target, which leaves a tiny 31st step.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    const std::size_t steps = values.size() - 1;
    ASSERT_TRUE(steps == 30 || steps == 31) << steps << " steps";
    for (std::size_t i = 1; i < values.size(); ++i) {
      const float step = std::abs(values[i] - values[i - 1]);
      if (i == 31)
        EXPECT_LT(step, 1e-5f) << "the 31st step only takes the rounding remainder";
      else
        EXPECT_NEAR(step, delta, 1e-6f) << "step " << i;
    }
  }

  bool Sounding(const std::shared_ptr<const engine::AudioClip>& clip) const {
    // Compares the clip object itself and not its name, and requires that it is still playing.
    return source->clip.ptr == clip && source->isPlaying();
  }

  std::shared_ptr<const engine::AudioClip> on = Tone("on"), off = Tone("off");
  engine::Image* glass = nullptr;
  engine::GameObject* hint = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(SlowTimeLogicTest, SlowingGlidesTheScaleDownInThirtyStepsWithTheFixedStepFollowing) {
  SlowTimeLogic* slow = CreateSwitch();
  Step(1, 0.02);
  slow->TimeSlow();
  EXPECT_TRUE(slow->TimeSlowed());
  EXPECT_EQ(glass->color, glm::vec4(0, 0, 1, 1));
  const std::vector<float> down = Glide();
  EXPECT_TRUE(Sounding(on));
  EXPECT_EQ(down.front(), 1.0f);
  // The way from 1 to 0.2 is 0.8, so each step is about 0.0267.
  ExpectEvenSteps(down, 0.8f / 30.0f);
  // Compared exactly, without a tolerance: the glide has to finish on the target value itself and
  // not on a sum of rounded steps.
  EXPECT_EQ(Scale(), 0.2f) << "the glide lands on the slow scale exactly";
  EXPECT_EQ(engine.time().fixedDeltaTime(), 0.02f * 0.2f);

  slow->TimeSlow();
  EXPECT_FALSE(slow->TimeSlowed());
  EXPECT_EQ(glass->color, glm::vec4(1, 1, 1, 1));
  const std::vector<float> up = Glide();
  EXPECT_TRUE(Sounding(off));
  ExpectEvenSteps(up, 0.8f / 30.0f);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(engine.time().fixedDeltaTime(), 0.02f);
}

TEST_F(SlowTimeLogicTest, ToggledMidGlideItTurnsBackAtOnceAndGlidesUpFromWhereTheScaleStood) {
  SlowTimeLogic* slow = CreateSwitch();
  slow->TimeSlow();
  std::vector<float> seen{Scale()};
  // Eleven entries are ten steps, so the scale stands near 1 - 10 * 0.0267 = 0.733 when the switch
  // is toggled again.
  while (seen.size() < 11) {
    Step(1, 0.02);
    if (Scale() != seen.back()) seen.push_back(Scale());
  }
  const float halfway = Scale();
  ASSERT_GT(halfway, 0.2f);
  ASSERT_LT(halfway, 1.0f);

  slow->TimeSlow();
  EXPECT_FALSE(slow->TimeSlowed());
  EXPECT_EQ(glass->color, glm::vec4(1, 1, 1, 1));
  // No frame has passed since the toggle, so the scale must not have jumped to either end.
  EXPECT_EQ(Scale(), halfway) << "the old glide ended where it stood";
  const std::vector<float> up = Glide();
  EXPECT_TRUE(Sounding(off));
  EXPECT_EQ(up.front(), halfway);
  // If the first glide were still running, the two would pull against each other and some values
  // would fall.
  for (std::size_t i = 1; i < up.size(); ++i) EXPECT_GT(up[i], up[i - 1]) << "the old glide no longer pulls down";
  // A new glide divides whatever way is left into thirty steps, here about 0.267 / 30 = 0.0089. It
  // takes as long as a full glide but moves more slowly.
  ExpectEvenSteps(up, (1.0f - halfway) / 30.0f);
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(SlowTimeLogicTest, WithTheScaleAlreadyAtTheTargetTheGlideEndsAtOnceAndResetsTheFixedStep) {
  SlowTimeLogic* slow = CreateSwitch();
  slow->TimeSlow();
  Glide();
  ASSERT_EQ(engine.time().fixedDeltaTime(), 0.02f * 0.2f);
  // An advertisement puts the scale back to 1 behind the switch's back; its flag stays on.
  engine.time().SetTimeScale(1.0f);
  Step(1, 0.02);
  EXPECT_TRUE(slow->TimeSlowed());
  EXPECT_EQ(engine.time().fixedDeltaTime(), 0.02f * 0.2f) << "nobody told the switch";

  // Turning off aims at scale 1, which is already reached, so no glide frame would come to correct
  // the fixed step. The checks below run without a Step in between: the call itself has to write
  // 0.02.
  slow->TimeSlow();
  EXPECT_FALSE(slow->TimeSlowed());
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(engine.time().fixedDeltaTime(), 0.02f);
  EXPECT_EQ(Glide(10).size(), 1u) << "nothing left to glide";
}

TEST_F(SlowTimeLogicTest, AGlideTooSmallForFloatStepsStillEndsExactlyOnItsTarget) {
  // Thirtieths of one float step below 1 vanish in rounding: counting the steps must end it.
  SlowTimeLogic* slow = CreateSwitch();
  // The largest float below 1. A thirtieth of that gap is smaller than floats near 1 can express,
  // so adding it changes nothing and the scale alone could never show that the glide is finished.
  slow->timeSlowedScale = std::nextafter(1.0f, 0.0f);
  slow->TimeSlow();
  Glide(40);
  EXPECT_EQ(Scale(), slow->timeSlowedScale);
  EXPECT_EQ(engine.time().fixedDeltaTime(), 0.02f * slow->timeSlowedScale);
}

TEST_F(SlowTimeLogicTest, TheKeyEAndTheTimeSlowOperationToggle) {
  SlowTimeLogic* slow = CreateSwitch();
  // Lets the switch start before the key event is queued.
  Step(1, 0.02);
  engine.input().QueueKey(engine::Key::E, true);
  Step(1, 0.02);
  EXPECT_TRUE(slow->TimeSlowed());
  Step(3, 0.02);
  EXPECT_TRUE(slow->TimeSlowed()) << "a held key toggles once";
  EXPECT_LT(Scale(), 1.0f);
  // The key has to be released for a frame before another press counts as new.
  engine.input().QueueKey(engine::Key::E, false);
  Step(1, 0.02);
  engine.input().QueueKey(engine::Key::E, true);
  Step(1, 0.02);
  EXPECT_FALSE(slow->TimeSlowed());

  EXPECT_TRUE(engine::InvokeOperation(slow->gameObject(), "TimeSlow"));
  EXPECT_TRUE(slow->TimeSlowed());
  // The operation goes by its exact name; an unknown one is reported with false.
  EXPECT_FALSE(engine::InvokeOperation(slow->gameObject(), "SlowTime"));
}

// SetTimeSlowed changes only the flag and what shows it, whereas TimeSlow also starts the glide.
// The scale therefore stays at 1 throughout.
TEST_F(SlowTimeLogicTest, WritingTheFlagSetsSoundAndHourglassButLeavesTheScale) {
  SlowTimeLogic* slow = CreateSwitch();
  slow->SetTimeSlowed(true);
  Step(1, 0.02);
  EXPECT_TRUE(Sounding(on));
  EXPECT_EQ(glass->color, glm::vec4(0, 0, 1, 1));
  slow->SetTimeSlowed(false);
  Step(1, 0.02);
  EXPECT_TRUE(Sounding(off));
  EXPECT_EQ(glass->color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(SlowTimeLogicTest, StartingSetsTheFixedStepFromTheCurrentScale) {
  // Set before the switch exists, so its start finds 0.5 and derives 0.02 * 0.5 = 0.01 without any
  // toggle.
  engine.time().SetTimeScale(0.5f);
  CreateSwitch();
  Step(1, 0.02);
  EXPECT_EQ(engine.time().fixedDeltaTime(), 0.01f);
}

TEST_F(SlowTimeLogicTest, OnATouchDeviceTheKeyboardHintIsRemoved) {
  CreateData();
  CreateSwitch();
  // The Ref turns empty when the object is destroyed; the raw hint pointer could not show that.
  engine::Ref<engine::GameObject> kept = hint;
  Step(1, 0.02);
  EXPECT_FALSE(kept);
}

TEST_F(SlowTimeLogicTest, InMouseModeTheKeyboardHintStays) {
  // The input mode has to be set before the switch starts, since its first frame decides whether
  // the hint is removed.
  DataManager::SetMouseInput(true);
  CreateData();
  CreateSwitch();
  engine::Ref<engine::GameObject> kept = hint;
  Step(1, 0.02);
  EXPECT_TRUE(kept);
}

/// The level's heads-up display as shipped, with the audio layer: the hourglass control reaches the
/// switch and the switch plays the game's own toggle sounds.
class SlowTimeHudTest : public testing::GameplayTest {
 protected:
  SlowTimeHudTest() {
    engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    RegisterGame(engine);  // the HUD names components and assets of every layer
    engine.AddSubsystem(engine::AudioSystem::Create({.headless = true, .recordPath = {}, .deviceName = {}}));
    ui = &engine::AddUiSubsystems(engine);
    ui->SetScreenSize({1920, 1080});
    engine.input().SetMouseActsAsTouch(false);
  }
  // Clears the scene while the engine and its subsystems still exist; they belong to the base
  // fixture, which is destroyed after this body has run.
  ~SlowTimeHudTest() override { engine.scenes().ResetActive("Empty"); }

  engine::UiSystem* ui = nullptr;
};

TEST_F(SlowTimeHudTest, TheHourglassControlTogglesTheSwitchWithItsSoundsAndColour) {
  CreateData();
  auto hudTemplate = engine.assets().Load<engine::Template>("templates/hud");
  ASSERT_TRUE(hudTemplate.ok()) << hudTemplate.error();
  engine::GameObject* hud = engine::Instantiate(*hudTemplate.value());
  // The switch removes the key hint as it starts, so this frame has to pass before the lookup of
  // SlowTime/Key below.
  Step();
  auto* slow = hud->GetComponent<SlowTimeLogic>();
  ASSERT_NE(slow, nullptr);
  ASSERT_TRUE(slow->slowingTime && slow->unSlowingTime);
  EXPECT_EQ(slow->slowingTime.name, "sounds/slowmo_on");
  EXPECT_EQ(slow->unSlowingTime.name, "sounds/slowmo_off");
  EXPECT_EQ(hud->transform().Find("SlowTime/Key"), nullptr) << "a touch device has no key to hint at";
  auto* icon = hud->transform().Find("SlowTime/Icon")->gameObject().GetComponent<engine::Image>();
  ASSERT_EQ(slow->imageGlassHour.get(), icon);

  // Positions are computed by the layout, so it runs before the centre of the control is asked
  // for.
  ui->Layout();
  const auto centre = ui->ElementScreenCenter("HUD/SlowTime");
  ASSERT_TRUE(centre.has_value());
  // Press and release fall in separate frames at the same point, which makes a complete click on
  // the control.
  engine.input().QueuePointerMove(*centre);
  engine.input().QueueMouseButton(0, true, *centre);
  Step();
  engine.input().QueueMouseButton(0, false, *centre);
  Step();
  EXPECT_TRUE(slow->TimeSlowed());
  EXPECT_EQ(icon->color, glm::vec4(0, 0, 1, 1));
  engine::AudioSource* source = slow->audioSourceSlowTime.get();
  ASSERT_NE(source, nullptr);
  // The source must hold the clip named by the template, which ties the sound to the shipped asset
  // and not to one made by the test.
  EXPECT_EQ(source->clip, slow->slowingTime);
  EXPECT_TRUE(source->isPlaying());
  Step(3);
  EXPECT_LT(engine.time().timeScale(), 1.0f) << "the glide has begun";
}

}  // namespace
}  // namespace game
