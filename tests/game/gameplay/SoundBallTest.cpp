/*
 * Checks when a ball's impact sound plays and how loud, by measuring the recorded mix instead of
 * asking the component. A test first plays a steady clip once at volume 1 as a reference, then
 * runs frames while noting the source's volume after each one. Only when all frames have run does
 * it fetch the recording and divide each frame's level by the reference and the noted volume,
 * which gives the number of sounds heard at once. The frame indices returned along the way tie the
 * mix to the noted volumes, so each frame must be noted exactly once.
 */
#include "game/gameplay/SoundBall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameplaySoundFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/gameplay/BallLogic.h"

namespace game {
namespace {

/// A ball whose impact sound is one steady level, so the mix tells how many impact sounds sound at
/// once and at what volume.
class SoundBallTest : public testing::GameplaySoundTest {
 protected:
  static constexpr float kClipLevel = 0.02f;  // low enough for dozens of sounds at once
  static constexpr float kDefaultVolume = 0.5f;
  static constexpr float kDelay = 0.12f;

  // The object is assembled inactive and activated last, so its components start with every field
  // already set. Without gravity the ball keeps to a straight line, and at speed 0 it stays put,
  // which leaves TryPlay as the only cause of sound.
  SoundBall* MakeBall(glm::vec3 at, float speed) {
    engine::GameObject* o = scene().CreateObjectInactive("Ball");
    o->SetTag("Ball");
    o->transform().SetPosition(at);  // forward is −Z
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    o->AddComponent<engine::SphereCollider>()->radius = 0.1f;
    auto* source = o->AddComponent<engine::AudioSource>();
    source->volume = kDefaultVolume;
    auto* sound = o->AddComponent<SoundBall>();
    sound->audioSource = source;
    sound->clip = Steady("impact", 3.0, kClipLevel);
    sound->delayBetweenPlay = kDelay;
    auto* ball = o->AddComponent<BallLogic>();
    ball->speed = speed;
    ball->canDestroy = false;
    o->SetActive(true);
    return sound;
  }
  /// How many impact sounds the mix frame holds at the source's volume then, against the level of
  /// the clip played once at volume 1 in mix frame `reference`.
  static float Voices(const std::vector<float>& mix, std::size_t frame, float volume, std::size_t reference) {
    // Example: with a reference level of 0.02 and a volume of 0.5, a frame level of 0.02 gives
    // 0.02 / (0.02 × 0.5) = 2 sounds. The reference and the volume must not be zero.
    return FrameLevel(mix, frame) / (FrameLevel(mix, reference) * volume);
  }
};

TEST_F(SoundBallTest, ABallStrikingAWallIsHeardFromThatFrameAtNearlyItsOwnVolume) {
  const std::size_t reference = PlayReference(Steady("impact", 3.0, kClipLevel));
  SoundBall* sound = MakeBall({0, 1, 0}, 10.0f);
  engine::GameObject* wall = scene().CreateObject("Wall");
  wall->transform().SetPosition({0, 1, -1});
  // The near face lies at z = -0.9, so a ball of radius 0.1 touches it after its centre has moved
  // 0.8.
  wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
  auto* contacts = wall->AddComponent<testing::ContactLog>();
  auto* source = sound->audioSource.get();

  std::size_t contactFrame = 0;
  bool struck = false;
  // Padding for the frames before the loop, so that volumes[f] belongs to mix frame f.
  std::vector<float> volumes(reference + 2, 0.0f);
  for (int i = 0; i < 40; ++i) {
    const std::size_t frame = Frame();
    volumes.push_back(source->volume);
    // Only the first contact sets the frame; later passes must not move it.
    if (!struck && !contacts->times.empty()) {
      struck = true;
      contactFrame = frame;
    }
  }
  ASSERT_TRUE(struck) << "the ball reaches the wall";
  ASSERT_EQ(contacts->times.size(), 1u) << "and bounces off it once";
  const auto mix = Recorded();
  ASSERT_GT(FrameLevel(mix, reference), 0.005f) << "the reference is heard";
  for (std::size_t f = reference + 2; f < contactFrame; ++f)
    EXPECT_NEAR(FrameLevel(mix, f), 0.0f, 1e-4f) << "frame " << f;
  EXPECT_GE(volumes[contactFrame] / kDefaultVolume, 0.8f);
  EXPECT_LE(volumes[contactFrame] / kDefaultVolume, 1.2f);
  for (std::size_t f = contactFrame; f < volumes.size(); ++f) {
    EXPECT_NEAR(Voices(mix, f, volumes[f], reference), 1.0f, 0.01f) << "one impact sound in frame " << f;
  }
}

TEST_F(SoundBallTest, ImpactSoundsOfOneBallAreTheDelayApartEachAtItsOwnVolume) {
  const std::size_t reference = PlayReference(Steady("impact", 3.0, kClipLevel));
  SoundBall* sound = MakeBall({0, 1, 0}, 0.0f);
  auto* source = sound->audioSource.get();
  Frame();
  // Asked before every frame for 0.6 s; only a play changes the source's volume.
  std::vector<std::size_t> frames;
  std::vector<float> volumes;
  for (int i = 0; i < 36; ++i) {
    sound->TryPlay();
    frames.push_back(Frame());
    volumes.push_back(source->volume);
  }
  const auto mix = Recorded();
  // The mix holds one more overlapping impact sound from the frame of each play on.
  std::vector<std::size_t> plays;
  int heard = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The source's present volume scales all of its overlapping sounds together, so one division
    // by it counts them even though each play changed it.
    const float voices = Voices(mix, frames[i], volumes[i], reference);
    const int now = static_cast<int>(std::lround(voices));
    // The tolerance grows with the count, as the error of each sound adds up. A count that is not
    // near a whole number would mean a wrong volume.
    ASSERT_NEAR(voices, static_cast<float>(now), 0.01f * static_cast<float>(std::max(now, 1)))
        << "whole sounds in mix frame " << frames[i];
    ASSERT_LE(now - heard, 1) << "one sound at a time, mix frame " << frames[i];
    // The clip lasts 3 s and the loop only 0.6 s, so no sound can end by itself; a falling count
    // means one was cut off.
    ASSERT_GE(now, heard) << "sounds play on, mix frame " << frames[i];
    if (now > heard) {
      plays.push_back(frames[i]);
      EXPECT_GE(volumes[i] / kDefaultVolume, 0.8f) << "mix frame " << frames[i];
      EXPECT_LE(volumes[i] / kDefaultVolume, 1.2f) << "mix frame " << frames[i];
    }
    heard = now;
  }
  ASSERT_GE(plays.size(), 4u);
  std::vector<float> playVolumes;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (std::find(plays.begin(), plays.end(), frames[i]) != plays.end()) playVolumes.push_back(volumes[i]);
  }
  EXPECT_NE(*std::min_element(playVolumes.begin(), playVolumes.end()),
            *std::max_element(playVolumes.begin(), playVolumes.end()))
      << "each sound at a volume of its own";
  EXPECT_EQ(plays.front(), frames.front()) << "the first ask plays";
  for (std::size_t i = 1; i < plays.size(); ++i) {
    // With 36 frames in 0.6 s a frame is 1/60 s, and 0.12 s is 7.2 frames, so plays come 8 frames
    // (about 0.133 s) apart.
    const double gap = static_cast<double>(plays[i] - plays[i - 1]) * kFrame;
    EXPECT_GE(gap, kDelay) << "sound " << i;
    EXPECT_LT(gap, kDelay + kFrame) << "sound " << i << " came at the first frame it could";
  }
}

}  // namespace
}  // namespace game
