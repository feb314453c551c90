/*
 * Checks how AudioManager turns linear volumes into mixer decibels and keeps them in the
 * preference store. A test seeds the store where it needs to, creates a manager, lets a frame run
 * its Start, and then compares the mixer parameter with the stored key. Stored volumes have to be
 * in place before that frame, because Start is where they are read. One test listens to the
 * recorded mix instead, tying the decibels to what is heard.
 */
#include "game/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/audio/AudioFixture.h"
#include "game/data/PreferenceKeys.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;

class AudioManagerTest : public testing::AudioTest {};

// The fallback of -1 is never written here, so reading 0.8 proves that Start stored the default
// and did not merely use it. In decibels 0.8 is 20 * log10(0.8) = -1.9382.
TEST_F(AudioManagerTest, AFreshInstallPlaysSoundAndMusicAtEightTenthsAndStoresThem) {
  CreateAudioManager();
  EXPECT_NEAR(MixerDb("Sound"), -1.9382f, 1e-4f);
  EXPECT_NEAR(MixerDb("Music"), -1.9382f, 1e-4f);
  EXPECT_FLOAT_EQ(MixerDb("Master"), 0.0f);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kSound, -1.0f), 0.8f);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kMusic, -1.0f), 0.8f);
}

TEST_F(AudioManagerTest, StoredVolumesAreAppliedAtStartAndWrittenBackUnchanged) {
  Preferences().SetFloat(preference_keys::kSound, 0.5f);
  Preferences().SetFloat(preference_keys::kMusic, 0.1f);
  // Awake but not started: the mixer still stands at 0 dB although the store already holds 0.5.
  AudioManager* audio = CreateAudioManager(false);
  EXPECT_FLOAT_EQ(MixerDb("Sound"), 0.0f) << "applied at Start, not when created";
  Step();
  EXPECT_EQ(AudioManager::Instance(), audio);
  EXPECT_NEAR(MixerDb("Sound"), -6.0206f, 1e-4f);
  EXPECT_NEAR(MixerDb("Music"), -20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kSound), 0.5f);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kMusic), 0.1f);
}

TEST_F(AudioManagerTest, LinearVolumesBecomeDecibelsWithZeroAndBelowSilent) {
  AudioManager* audio = CreateAudioManager();
  // The rule is 20 * log10(value): 0.1 gives -20 and 0.0001 gives -80. Zero and negative values
  // have no logarithm and land on that same -80, while 2.0 is not capped and gives a gain of
  // 6.0206 dB.
  const struct {
    float value;
    float decibels;
  } cases[] = {{1.0f, 0.0f},      {0.8f, -1.9382f}, {0.5f, -6.0206f}, {0.1f, -20.0f},
               {0.0001f, -80.0f}, {0.0f, -80.0f},   {-0.5f, -80.0f},  {2.0f, 6.0206f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    audio->SoundSetValue(c.value);
    audio->MusicSetValue(c.value);
    EXPECT_NEAR(MixerDb("Sound"), c.decibels, 1e-3f);
    EXPECT_NEAR(MixerDb("Music"), c.decibels, 1e-3f);
    // The store keeps the value as it was passed, -0.5 and 2.0 included; the floor applies to the
    // mixer alone. The fallback of -9 is not in the table, so a missing key cannot pass for a
    // stored one.
    EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kSound, -9.0f), c.value);
    EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kMusic, -9.0f), c.value);
  }
}

TEST_F(AudioManagerTest, AVolumeThatIsNotANumberChangesNeitherTheMixerNorTheStore) {
  AudioManager* audio = CreateAudioManager();
  audio->SoundSetValue(0.5f);
  // Capturing starts after the valid change, and the whole list is compared, so the NaN has to log
  // exactly one line.
  LogCapture log;
  audio->SoundSetValue(NAN);
  EXPECT_NEAR(MixerDb("Sound"), -6.0206f, 1e-4f);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kSound), 0.5f);
  EXPECT_EQ(
      log.Lines(),
      (std::vector<LogLine>{{LogLevel::Warning, "AudioManager ignores a volume that is not a number for Sound"}}));
}

// NaN counts as nothing stored: Start applies 0.8 and also writes it over the NaN.
TEST_F(AudioManagerTest, AStoredVolumeThatIsNotANumberStartsAsAFreshInstall) {
  Preferences().SetFloat(preference_keys::kMusic, NAN);
  CreateAudioManager();
  EXPECT_NEAR(MixerDb("Music"), -1.9382f, 1e-4f);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kMusic), 0.8f);
}

TEST_F(AudioManagerTest, TheMasterVolumeIsStoredAndAMuteOutlastsAChangeUnderIt) {
  Preferences().SetFloat(preference_keys::kMaster, 0.5f);
  AudioManager* audio = CreateAudioManager();
  EXPECT_NEAR(MixerDb("Master"), -6.0206f, 1e-4f) << "the stored master volume, at Start";
  // Mute and volume are separate states: while muted, a new volume goes to the store and is
  // remembered, but reaches the mixer only with OnMasterGame.
  audio->OffMasterGame();
  audio->MasterSetValue(0.1f);
  EXPECT_FLOAT_EQ(MixerDb("Master"), engine::AudioMixer::kSilentDb) << "still muted";
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kMaster), 0.1f);
  audio->OnMasterGame();
  EXPECT_NEAR(MixerDb("Master"), -20.0f, 1e-4f) << "unmuted to the player's volume, not to full";
  audio->MasterSetValue(NAN);
  EXPECT_NEAR(MixerDb("Master"), -20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(audio->masterVolume(), 0.1f);
}

// The manager gets neither mixer nor source, so MixerDb reads the fixture's own mixer, which must
// stay at 0 dB. Even Start may not write its defaults, hence the check of the Music key that no
// call touched.
TEST_F(AudioManagerTest, WithoutAMixerNothingIsSetOrStored) {
  engine::GameObject* object = scene().CreateObjectInactive("AudioManager");
  auto* audio = object->AddComponent<AudioManager>();
  object->SetActive(true);
  Step();
  audio->SoundSetValue(0.3f);
  audio->OffMasterGame();
  EXPECT_FALSE(Preferences().HasKey(preference_keys::kSound));
  EXPECT_FALSE(Preferences().HasKey(preference_keys::kMusic));
  EXPECT_FLOAT_EQ(MixerDb("Sound"), 0.0f);
  EXPECT_FLOAT_EQ(MixerDb("Master"), 0.0f);
  audio->SoundClickButton();  // no source either: nothing plays, nothing breaks
}

TEST_F(AudioManagerTest, InterfaceSoundsAreHeardThroughTheSoundAndMasterVolumes) {
  // The click lasts 0.2 s, which is 12 frames, so one press still sounds through frames 1 to 4 and
  // only the volumes differ between them.
  AudioManager* audio = CreateAudioManager();  // frame 0: nothing plays
  audio->SoundSetValue(1.0f);
  audio->SoundClickButton();
  Step();  // frame 1: the click at full volume
  audio->SoundSetValue(0.5f);
  Step();  // frame 2: the same click at half
  EXPECT_TRUE(engine::InvokeOperation(audio->gameObject(), "OffMasterGame"));
  Step();  // frame 3: muted
  EXPECT_TRUE(engine::InvokeOperation(audio->gameObject(), "OnMasterGame"));
  audio->SoundPlay(Steady("other", 0.2, 0.25f));
  Step();  // frame 4: the click at half, and the other sound over it at half
  // Ends the recording, so it has to follow the last Step.
  const auto mix = Recorded();
  EXPECT_NEAR(FrameLevel(mix, 0), 0.0f, 1e-4f);
  const float full = FrameLevel(mix, 1);
  EXPECT_GT(full, 0.1f);
  EXPECT_NEAR(FrameLevel(mix, 2) / full, 0.5f, 0.01f);
  EXPECT_LT(FrameLevel(mix, 3) / full, 0.02f) << "muted (the last of the glide down)";
  // The click (0.5) and the other sound (0.25), both at half volume, add up to 0.25 + 0.125 =
  // 0.375; against 0.5 for the full click that is 0.75.
  EXPECT_NEAR(FrameLevel(mix, 4) / full, 0.75f, 0.01f);
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItsOwnObjectAndTheFirstStays) {
  AudioManager* first = CreateAudioManager();
  first->SoundSetValue(0.3f);
  AudioManager* second = CreateAudioManager(false, "AudioManager (reloaded)");
  // The reference turns false once the object is destroyed, which the raw `second` pointer could
  // not show.
  engine::Ref<engine::GameObject> secondObject(&second->gameObject());
  Step();
  EXPECT_FALSE(secondObject) << "removed at the end of its first frame";
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_FLOAT_EQ(Preferences().GetFloat(preference_keys::kSound), 0.3f) << "the second never started";
  EXPECT_NEAR(MixerDb("Sound"), -10.4576f, 1e-3f);
}

}  // namespace
}  // namespace game
