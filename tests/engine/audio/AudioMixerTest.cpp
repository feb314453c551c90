/*
 * Checks how the mixer converts between decibels and linear gain, how group gains multiply down
 * the tree, and what SetFloat stores or refuses. The mixer is used alone, without an engine or any
 * sound.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(AudioMixerTest, MapsDecibelsToGainWithSilenceAtMinus80AndBelow) {
  // Gain is 10^(db / 20), so -20 dB gives 0.1. The -79.9 row pins the cut to silence at exactly
  // -80.
  const struct {
    float db;
    float gain;
  } cases[] = {
      {0.0f, 1.0f},    {-6.0206f, 0.5f},  {-20.0f, 0.1f}, {-1.9382f, 0.8f}, {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},
      {-200.0f, 0.0f}, {-INFINITY, 0.0f}, {NAN, 0.0f},    {6.0206f, 2.0f},  {INFINITY, 10.0f},  // +20 dB ceiling
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    // The tolerance is relative, so tiny gains are checked as strictly as large ones.
    EXPECT_NEAR(AudioMixer::DecibelsToLinear(c.db), c.gain, c.gain * 1e-4f + 1e-9f);
  }
}

TEST(AudioMixerTest, SliderValuesBecomeTheDecibelsOfTheSettingsScreen) {
  EXPECT_FLOAT_EQ(AudioMixer::LinearToDecibels(1.0f), 0.0f);
  EXPECT_NEAR(AudioMixer::LinearToDecibels(0.8f), -1.9382f, 1e-4f);
  EXPECT_NEAR(AudioMixer::LinearToDecibels(0.5f), -6.0206f, 1e-4f);
  EXPECT_NEAR(AudioMixer::LinearToDecibels(0.0001f), -80.0f, 1e-3f);
  // Minus infinity converts back to a gain of 0.
  EXPECT_EQ(AudioMixer::LinearToDecibels(0.0f), -INFINITY);
}

TEST(AudioMixerTest, MasterScalesSoundAndMusicBelowIt) {
  AudioMixer mixer;
  const auto sound = mixer.FindGroup("Sound");
  const auto music = mixer.FindGroup("Music");
  ASSERT_TRUE(sound && music);
  ASSERT_TRUE(mixer.SetFloat("Sound", -6.0206f));
  ASSERT_TRUE(mixer.SetFloat("Master", -20.0f));
  // Sound's own 0.5 times Master's 0.1.
  EXPECT_NEAR(mixer.GroupGain(*sound), 0.05f, 1e-5f);
  EXPECT_NEAR(mixer.GroupGain(*music), 0.1f, 1e-5f);
  EXPECT_NEAR(mixer.GroupGain(mixer.master()), 0.1f, 1e-5f);
}

TEST(AudioMixerTest, StoresClampedVolumesAndRefusesUnknownNamesAndNaN) {
  AudioMixer mixer;
  LogCapture log;
  const auto before = mixer.version();
  ASSERT_TRUE(mixer.SetFloat("Music", -INFINITY));  // a slider at 0
  // The stored value is clamped to -80, which still means a gain of exactly 0.
  EXPECT_EQ(mixer.GetFloat("Music"), -80.0f);
  EXPECT_EQ(mixer.GroupGain(*mixer.FindGroup("Music")), 0.0f);
  EXPECT_GT(mixer.version(), before);

  EXPECT_FALSE(mixer.SetFloat("Voice", -3.0f));
  EXPECT_FALSE(mixer.GetFloat("Voice").has_value());
  EXPECT_FALSE(mixer.SetFloat("Sound", NAN));
  // The refused NaN leaves the earlier 0 dB in place.
  EXPECT_EQ(mixer.GetFloat("Sound"), 0.0f);
  EXPECT_EQ(log.Texts(LogLevel::Warning), (std::vector<std::string>{"Audio mixer has no exposed parameter Voice",
                                                                    "Audio mixer ignores NaN for Sound"}));
}

}  // namespace
}  // namespace engine
