/*
 * Loads the synthesised sounds and the mixer through the asset system and checks properties a
 * listener would notice: length, channel count, peak level, silent edges and group gain. The
 * fixture points an Assets at the generated folder and registers the audio loaders, so the tests
 * name files as "sounds/..." without an extension. Nothing is played; clips are judged by their
 * samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSetup.h"
#include "engine/core/Assets.h"

namespace engine {
namespace {

// The synthesiser (tools/sounds) writes these at build time; the game names them in its assets.
class GeneratedSoundsTest : public ::testing::Test {
 protected:
  // Tests are skipped, not failed, when mixer.json is absent, because a skip in SetUp also keeps
  // the test body from running.
  void SetUp() override {
    const std::filesystem::path dir = std::filesystem::path(TUMBLE_GENERATED_ASSET_DIR) / "sounds";
    if (!std::filesystem::exists(dir / "mixer.json")) {
      GTEST_SKIP() << "build the generated_assets target first: " << dir << " is empty";
    }
    assets.SetRoots({TUMBLE_GENERATED_ASSET_DIR});
    RegisterAudioAssets(assets);
  }
  Assets assets;
};

TEST_F(GeneratedSoundsTest, EveryEffectIsAShortMonoSoundThatStartsAndEndsInSilence) {
  for (const char* name : {"sounds/hit1", "sounds/hit2", "sounds/hit3", "sounds/hit4", "sounds/ball_impact1",
                           "sounds/ball_impact2", "sounds/ball_burst", "sounds/button_hover", "sounds/button_click",
                           "sounds/slowmo_on", "sounds/slowmo_off", "sounds/cannon_shot", "sounds/unlock"}) {
    SCOPED_TRACE(name);
    auto clip = assets.Load<AudioClip>(name);
    // A clip that fails to load ends the whole test here, since the lines below dereference it;
    // the trace names the clip.
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ((*clip)->channels(), 1);
    EXPECT_GT((*clip)->length(), 0.05);
    EXPECT_LT((*clip)->length(), 2.0);
    float peak = 0.0f;
    // The peak is taken from absolute values, so a loud negative half-wave counts as much as a
    // positive one.
    for (std::size_t i = 0; i < (*clip)->frames(); ++i) peak = std::max(peak, std::abs((*clip)->Sample(i, 0)));
    EXPECT_GT(peak, 0.3f) << "audible";
    EXPECT_LT(peak, 0.99f) << "not clipped";
    EXPECT_LT(std::abs((*clip)->Sample(0, 0)), 0.01f) << "no click at the start";
    EXPECT_LT(std::abs((*clip)->Sample((*clip)->frames() - 1, 0)), 0.01f) << "no click at the end";
  }
}

TEST_F(GeneratedSoundsTest, TheMusicIsStereoLoopsOfTensOfSeconds) {
  for (const char* name : {"sounds/music_menu", "sounds/music_level1", "sounds/music_level2", "sounds/music_level3"}) {
    SCOPED_TRACE(name);
    auto clip = assets.Load<AudioClip>(name);
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ((*clip)->channels(), 2);
    EXPECT_GE((*clip)->length(), 20.0);
    EXPECT_LE((*clip)->length(), 60.0);
  }
}

TEST_F(GeneratedSoundsTest, TheMixerExposesMasterSoundAndMusic) {
  auto mixer = assets.Load<AudioMixer>("sounds/mixer");
  ASSERT_TRUE(mixer.ok()) << mixer.error();
  for (const char* parameter : {"Master", "Sound", "Music"}) {
    EXPECT_EQ((*mixer)->GetFloat(parameter), 0.0f) << parameter;
  }
  ASSERT_TRUE((*mixer)->SetFloat("Master", -6.0206f));
  // Parameters are in decibels: 10^(-6.0206 / 20) is about 0.5. Music itself stays at 0, so the
  // halved gain shows that a group's gain includes the Master above it.
  EXPECT_NEAR((*mixer)->GroupGain(*(*mixer)->FindGroup("Music")), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
