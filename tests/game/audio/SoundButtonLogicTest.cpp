/*
 * Checks when a control's hover and click sounds reach the audio manager's speaker. Each test
 * builds a control through CreateControl, sends it a gesture through Perform, then looks at the
 * manager's AudioSource or at the recorded mix. The control and the manager are separate objects,
 * so a test decides which of them exists first. Time moves on only with Step, which matters where
 * levels are compared frame by frame.
 */
#include "game/audio/SoundButtonLogic.h"

#include <gtest/gtest.h>

#include "engine/core/Operations.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioFixture.h"

namespace game {
namespace {

enum class Control { None, Button, Toggle, Dropdown, Slider };
enum class Gesture { Enter, Click, ClickOperation };

class SoundButtonLogicTest : public testing::AudioTest {
 protected:
  /// A control with the sound helper; only the sound of `gesture` is set, so whatever the manager
  /// plays is that sound.
  SoundButtonLogic* CreateControl(Control control, bool interactable, Gesture gesture) {
    // The object stays inactive until the control, its interactable flag and the clip are in
    // place, so nothing wakes half configured.
    engine::GameObject* object = scene().CreateObjectInactive("Control");
    engine::Selectable* selectable = nullptr;
    switch (control) {
      case Control::None:
        break;
      case Control::Button:
        selectable = object->AddComponent<engine::Button>();
        break;
      case Control::Toggle:
        selectable = object->AddComponent<engine::Toggle>();
        break;
      case Control::Dropdown:
        selectable = object->AddComponent<engine::Dropdown>();
        break;
      case Control::Slider:
        selectable = object->AddComponent<engine::Slider>();
        break;
    }
    // Control::None leaves the pointer null: that object has the sound helper but no selectable
    // beside it.
    if (selectable) selectable->interactable = interactable;
    auto* sounds = object->AddComponent<SoundButtonLogic>();
    (gesture == Gesture::Enter ? sounds->clipButtonEnter : sounds->clipButtonClick) = Steady("ui", 0.5, 0.5f);
    object->SetActive(true);
    return sounds;
  }
  void Perform(SoundButtonLogic& sounds, Gesture gesture) {
    engine::PointerEventData pointer;
    switch (gesture) {
      case Gesture::Enter:
        sounds.OnPointerEnter(pointer);
        return;
      case Gesture::Click:
        sounds.OnPointerClick(pointer);
        return;
      // This path calls the operation by its name, as a bound button would, and the EXPECT fails
      // if no operation called "Click" is found.
      case Gesture::ClickOperation:
        EXPECT_TRUE(engine::InvokeOperation(sounds.gameObject(), "Click"));
        return;
    }
  }
};

TEST_F(SoundButtonLogicTest, ControlsSoundOnlyWhenTheyAreInteractable) {
  AudioManager* audio = CreateAudioManager();
  engine::AudioSource* speaker = audio->GetComponent<engine::AudioSource>();
  const struct {
    Control control;
    bool interactable;
    Gesture gesture;
    bool heard;
  } cases[] = {
      {Control::Button, true, Gesture::Enter, true},
      {Control::Button, true, Gesture::Click, true},
      {Control::Toggle, true, Gesture::Click, true},
      {Control::Dropdown, true, Gesture::Enter, true},
      {Control::Slider, true, Gesture::Enter, true},
      {Control::Button, false, Gesture::Enter, false},
      {Control::Toggle, false, Gesture::Click, false},
      {Control::Slider, false, Gesture::Enter, false},
      {Control::None, true, Gesture::Enter, false},
      // The bound click operation asks only for a button, interactable or not.
      {Control::Button, true, Gesture::ClickOperation, true},
      {Control::Button, false, Gesture::ClickOperation, true},
      {Control::Toggle, true, Gesture::ClickOperation, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "control " << static_cast<int>(c.control) << ", interactable "
                                      << c.interactable << ", gesture " << static_cast<int>(c.gesture));
    SoundButtonLogic* sounds = CreateControl(c.control, c.interactable, c.gesture);
    Perform(*sounds, c.gesture);
    // Playback is read before any Step, so the gesture has to start the clip immediately.
    EXPECT_EQ(speaker->isPlaying(), c.heard);
    // All cases share one speaker, so a clip left running would make the next silent case look
    // heard.
    speaker->Stop();
    engine::Destroy(&sounds->gameObject());
    // The frame lets the destruction take effect before the next control is built.
    Step();
  }
}

TEST_F(SoundButtonLogicTest, WithoutTheSoundOrTheAudioManagerNothingPlays) {
  SoundButtonLogic* lonely = CreateControl(Control::Button, true, Gesture::Click);
  // With no manager to play through, these two calls pass simply by returning.
  Perform(*lonely, Gesture::Click);  // no audio manager yet
  Perform(*lonely, Gesture::ClickOperation);
  AudioManager* audio = CreateAudioManager();
  engine::AudioSource* speaker = audio->GetComponent<engine::AudioSource>();
  Perform(*lonely, Gesture::Enter);  // no hover sound set
  EXPECT_FALSE(speaker->isPlaying());
  // The control was built before the manager and still reaches it, so the manager must not be
  // looked up just once at creation.
  Perform(*lonely, Gesture::Click);
  EXPECT_TRUE(speaker->isPlaying());
}

TEST_F(SoundButtonLogicTest, OverlappingClicksAreHeardTogetherThroughTheSoundVolume) {
  AudioManager* audio = CreateAudioManager();  // frame 0
  SoundButtonLogic* sounds = CreateControl(Control::Button, true, Gesture::Click);
  Perform(*sounds, Gesture::Click);
  Step();  // frame 1: one click
  Perform(*sounds, Gesture::Click);
  Step();  // frame 2: two clicks at once
  audio->SoundSetValue(0.5f);
  Step();  // frame 3: both at half
  const auto mix = Recorded();
  const float one = FrameLevel(mix, 1);
  // Both ratios below divide by this level, so a silent recording has to fail here first.
  EXPECT_GT(one, 0.1f);
  EXPECT_NEAR(FrameLevel(mix, 2) / one, 2.0f, 0.02f);
  // The first click was recorded at volume 0.8, so two clicks at 0.5 give 2 * 0.5 / 0.8 = 1.25
  // times its level. Both clips must still be sounding in this frame.
  EXPECT_NEAR(FrameLevel(mix, 3) / one, 2.0f * 0.5f / 0.8f, 0.02f);
}

}  // namespace
}  // namespace game
