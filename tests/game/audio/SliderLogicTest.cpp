/*
 * Checks the settings sliders from both ends: what they show on opening and where a move goes. A
 * slider takes its shown value from the store when it wakes, and passes changes on only once it
 * has started, so the tests differ in whether a Step comes before SetValue. Volume sliders work
 * through the audio manager, which sets the mixer and stores the value, so a test of them needs a
 * started manager first.
 */
#include "game/audio/SliderLogic.h"

#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "game/audio/AudioFixture.h"
#include "game/data/PreferenceKeys.h"

namespace game {
namespace {

class SliderLogicTest : public testing::AudioTest {
 protected:
  /// A settings slider, created (and awake) but not yet started.
  engine::Slider* CreateSlider(TypeSlider type, float defaultValue = 0.6f) {
    // Stays inactive until type and default are set, because waking already reads both to choose
    // the shown value.
    engine::GameObject* object = scene().CreateObjectInactive(std::string("Slider") + PreferenceKey(type));
    auto* slider = object->AddComponent<engine::Slider>();
    auto* logic = object->AddComponent<SliderLogic>();
    logic->typeSlider = type;
    logic->defaultValue = defaultValue;
    object->SetActive(true);
    return slider;
  }
};

TEST_F(SliderLogicTest, OpeningTheSettingsShowsTheStoredValuesAndWritesNothing) {
  CreateAudioManager();
  // The manager's Start has just stored 0.8 for both volumes; without this the Sound slider would
  // show that and not its default.
  Preferences().DeleteAll();  // as if the volumes had never been stored
  Preferences().SetFloat(preference_keys::kMusic, 0.25f);
  engine::Slider* sound = CreateSlider(TypeSlider::Sound, 0.6f);
  engine::Slider* music = CreateSlider(TypeSlider::Music, 0.6f);
  engine::Slider* mouse = CreateSlider(TypeSlider::Mouse, 0.4f);
  Step(2);
  EXPECT_FLOAT_EQ(sound->value(), 0.6f) << "the slider's own default when nothing is stored";
  EXPECT_FLOAT_EQ(music->value(), 0.25f);
  EXPECT_FLOAT_EQ(mouse->value(), 0.4f);
  EXPECT_FALSE(Preferences().HasKey(preference_keys::kSound));
  EXPECT_FALSE(Preferences().HasKey(preference_keys::kMouse));
  EXPECT_NEAR(MixerDb("Sound"), -1.9382f, 1e-4f) << "still the start-up volume";
  // The Music slider shows 0.25, which would be about -12 dB, yet the mixer keeps the 0.8 from
  // Start: showing a value must not count as a move.
  EXPECT_NEAR(MixerDb("Music"), -1.9382f, 1e-4f);
}

TEST_F(SliderLogicTest, AMovedSliderReachesItsPreferenceAndTheMixer) {
  CreateAudioManager();
  const struct {
    TypeSlider type;
    const char* key;
    const char* parameter;  // null: no mixer volume
  } cases[] = {{TypeSlider::Sound, preference_keys::kSound, "Sound"},
               {TypeSlider::Music, preference_keys::kMusic, "Music"},
               {TypeSlider::Master, preference_keys::kMaster, "Master"},
               {TypeSlider::Mouse, preference_keys::kMouse, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    engine::Slider* slider = CreateSlider(c.type);
    // Runs the slider's Start; before it, SetValue would not be passed on.
    Step();
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Preferences().GetFloat(c.key, -1.0f), 0.5f);
    if (c.parameter) {
      EXPECT_NEAR(MixerDb(c.parameter), -6.0206f, 1e-4f);
    }
    slider->SetValue(0.0f);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_FLOAT_EQ(Preferences().GetFloat(c.key, -1.0f), 0.0f);
    if (c.parameter) {
      EXPECT_FLOAT_EQ(MixerDb(c.parameter), engine::AudioMixer::kSilentDb) << "0 is silence";
    }
  }
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kSound, -1.0f), 0.0f)
      << "the Mouse slider left the volumes alone";
}

TEST_F(SliderLogicTest, ChangesBeforeTheSliderStartedAreNotPassedOn) {
  CreateAudioManager();
  engine::Slider* slider = CreateSlider(TypeSlider::Sound);
  // No Step has run since the slider was created. Had the change gone through, the store would
  // hold 0.1 and the mixer -20 dB.
  slider->SetValue(0.1f);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kSound), 0.8f);
  EXPECT_NEAR(MixerDb("Sound"), -1.9382f, 1e-4f);
}

TEST_F(SliderLogicTest, AStoredValueThatIsNotANumberShowsTheDefault) {
  Preferences().SetFloat(preference_keys::kMouse, NAN);
  engine::Slider* slider = CreateSlider(TypeSlider::Mouse, 0.3f);
  // Read without a Step, so the default has to replace the NaN while the slider wakes.
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
}

// The slider does not write the key by itself: with no manager to take the volume, even a started
// slider's move leaves the store empty.
TEST_F(SliderLogicTest, WithoutAnAudioManagerAVolumeSliderStoresNothing) {
  engine::Slider* slider = CreateSlider(TypeSlider::Music);
  Step();
  slider->SetValue(0.2f);
  EXPECT_FALSE(Preferences().HasKey(preference_keys::kMusic));
}

}  // namespace
}  // namespace game
