/*
 * Plays clips of constant level through an engine without a sound device, advances it in steps of
 * 1/60 s, and reads the recorded WAV back to compare amplitudes and count sounding samples. Each
 * step mixes 735 sample frames, so block n of a recording starts at index n * 735, and the tests
 * use this to line a window up with the call that caused it. Loudness is judged mainly by ratios
 * within one recording, which cancels whatever constant gain the mix applies. Recorded ends the
 * recording, so it has to follow the last step a test wants to measure.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "MixMeasures.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using testing::Mean;
using testing::Sounding;

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60.0;  // 735 sample frames
// 44100 / 60 comes out whole, so no fraction of a frame carries over from step to step and block
// offsets stay exact.
constexpr int kBlock = 735;

/// A clip that holds one level for its whole length: the mix of such clips is exactly the sum of
/// their gains, so amplitudes can be compared to a few parts in ten thousand.
std::shared_ptr<const AudioClip> Level(double seconds, float level = 0.5f) {
  // Rounding, not truncating, keeps a product that lands a hair below a whole number from losing a
  // frame.
  const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
  return AudioClip::FromSamples("level", kRate, 1,
                                std::vector<std::int16_t>(frames, static_cast<std::int16_t>(level * 32767.0f)));
}

// Depends on the running test's name and the stem alone: the same call within a test gives the
// same path again, and two tests of different names do not share a file. It needs a running test,
// since current_test_info is null outside one.
std::filesystem::path TempWav(const char* stem) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::temp_directory_path() / (std::string("tumble_audio_") + info->name() + "_" + stem + ".wav");
}

/// A headless engine recording to a WAV file; tests read back what was recorded.
class RecordedMix : public ::testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body, so the tests use audio without
  // checking it for null.
  void SetUp() override {
    path = TempWav("mix");
    AudioSettings settings;
    settings.headless = true;
    settings.recordPath = path;
    settings.voices = voices;
    auto created = AudioEngine::Create(settings);
    ASSERT_TRUE(created.ok()) << created.error();
    audio = std::move(*created);
  }
  void TearDown() override {
    // The engine goes first because a test that never calls Recorded still has the file open for
    // recording, and some platforms refuse to remove an open file.
    audio.reset();
    std::filesystem::remove(path);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) audio->Update(kFrame);
  }

  /// The left channel of everything recorded so far (ends the recording).
  std::vector<float> Recorded() {
    // Recording must end before the file is loaded. The engine itself lives on, so voices can
    // still be queried afterwards.
    audio->StopRecording();
    auto clip = AudioClip::Load(path);
    EXPECT_TRUE(clip.ok()) << (clip.ok() ? "" : clip.error());
    std::vector<float> left;
    // An ASSERT macro cannot be used in a function that returns a value, so a failed load hands
    // back an empty vector with the failure already noted.
    if (!clip.ok()) return left;
    EXPECT_EQ((*clip)->channels(), 2);
    EXPECT_EQ((*clip)->sampleRate(), kRate);
    for (std::size_t i = 0; i < (*clip)->frames(); ++i) left.push_back((*clip)->Sample(i, 0));
    return left;
  }

  // Read by SetUp, which gtest runs after the constructor: a derived fixture changes the pool size
  // in its constructor.
  int voices = 16;
  std::filesystem::path path;
  std::unique_ptr<AudioEngine> audio;
};

TEST_F(RecordedMix, AOneShotAtHalfVolumeIsHalfTheAmplitude) {
  const auto clip = Level(0.1);
  audio->Play(clip, {.volume = 1.0f});
  // 0.1 s is 4410 frames, 6 blocks, so the first sound has ended before the second starts at block
  // 10. The windows below stop at 4000 to stay inside the clip.
  Frames(10);
  audio->Play(clip, {.volume = 0.5f});
  Frames(10);
  const auto mix = Recorded();
  ASSERT_EQ(mix.size(), 20u * kBlock);
  const float full = Mean(mix, 100, 4000);
  const float half = Mean(mix, 10 * kBlock + 100, 10 * kBlock + 4000);
  EXPECT_GT(full, 0.1f);
  EXPECT_NEAR(half / full, 0.5f, 0.002f);
}

TEST_F(RecordedMix, PitchOneAndAHalfPlaysAClipInTwoThirdsOfItsLength) {
  const auto clip = Level(0.5);  // 22050 frames
  audio->Play(clip, {.pitch = 1.0f});
  Frames(40);
  audio->Play(clip, {.pitch = 1.5f});
  Frames(40);
  const auto mix = Recorded();
  // 40 blocks are 29400 frames, enough for the slower play to end before the other begins. At
  // pitch 1.5 the clip lasts 22050 / 1.5 = 14700 frames; the tolerance of 2 allows for resampling
  // at its edges.
  EXPECT_NEAR(static_cast<double>(Sounding(mix, 0, 40 * kBlock)), 22050.0, 2.0);
  EXPECT_NEAR(static_cast<double>(Sounding(mix, 40 * kBlock, 80 * kBlock)), 14700.0, 2.0);
}

TEST_F(RecordedMix, AGroupAtMinus6DecibelsHalvesTheAmplitudeOfItsVoices) {
  const auto clip = Level(0.1);
  const auto sound = *audio->mixer().FindGroup("Sound");
  const auto music = *audio->mixer().FindGroup("Music");
  audio->Play(clip, {.group = sound});
  Frames(10);
  // -6.0206 dB is a gain of 10^(-6.0206 / 20) = 0.5. It stays set for the rest of the test, so
  // with Master lowered as well the last sound is heard at 0.5 * 0.5 = 0.25.
  audio->mixer().SetFloat("Sound", -6.0206f);
  audio->Play(clip, {.group = sound});
  Frames(10);
  audio->Play(clip, {.group = music});  // beside Sound, not below it
  Frames(10);
  audio->mixer().SetFloat("Master", -6.0206f);
  audio->Play(clip, {.group = sound});
  Frames(10);
  const auto mix = Recorded();
  const float unity = Mean(mix, 100, 4000);
  auto at = [&](int block) { return Mean(mix, block * kBlock + 100, block * kBlock + 4000); };
  EXPECT_NEAR(at(10) / unity, 0.5f, 0.002f);
  EXPECT_NEAR(at(20) / unity, 1.0f, 0.002f);
  EXPECT_NEAR(at(30) / unity, 0.25f, 0.002f);
}

TEST_F(RecordedMix, AVolumeChangeReachesAVoiceAlreadyPlaying) {
  // 60 blocks long, so the voice outlasts the 30 blocks mixed here and any silence comes from the
  // volume, not from the clip ending.
  const auto clip = Level(1.0);
  const auto music = *audio->mixer().FindGroup("Music");
  const VoiceId voice = audio->Play(clip, {.group = music});
  Frames(10);
  audio->mixer().SetFloat("Music", -80.0f);
  Frames(10);
  audio->mixer().SetFloat("Music", 0.0f);
  audio->SetVolume(voice, 0.5f);
  Frames(10);
  const auto mix = Recorded();
  const float unity = Mean(mix, 100, 4000);
  // OpenAL glides a voice to its new gain over the next block, so that it does not click.
  EXPECT_EQ(Sounding(mix, 11 * kBlock, 20 * kBlock), 0u);
  EXPECT_NEAR(Mean(mix, 21 * kBlock, 30 * kBlock) / unity, 0.5f, 0.002f);
}

TEST_F(RecordedMix, TheGlobalPauseSilencesEveryVoiceAndResumesItWhereItWas) {
  const auto clip = Level(0.5);  // 22050 frames, 30 blocks
  const VoiceId first = audio->Play(clip, {});
  Frames(10);
  audio->SetPaused(true);
  const VoiceId duringPause = audio->Play(Level(0.1), {});
  // The recording runs on during the pause: these 30 blocks are written as silence and shift what
  // follows to block 40.
  Frames(30);
  EXPECT_TRUE(audio->IsPlaying(first));
  EXPECT_TRUE(audio->IsPlaying(duringPause));
  audio->SetPaused(false);
  // The first clip has 22050 - 7350 = 14700 frames left, 20 blocks, and the paused one 6 blocks,
  // so both end well within these 40.
  Frames(40);
  EXPECT_FALSE(audio->IsPlaying(first));
  EXPECT_FALSE(audio->IsPlaying(duringPause));

  const auto mix = Recorded();
  EXPECT_EQ(Sounding(mix, 0, 10 * kBlock), 10u * kBlock);
  EXPECT_EQ(Sounding(mix, 10 * kBlock, 40 * kBlock), 0u);
  // The rest of the clip, and then nothing: it resumed, it did not restart.
  EXPECT_EQ(Sounding(mix, 40 * kBlock, 80 * kBlock), 22050u - 10u * kBlock);
  // The sound played during the pause started with the release, on top of the first.
  const float alone = Mean(mix, 100, 700);
  EXPECT_NEAR(Mean(mix, 40 * kBlock + 100, 40 * kBlock + 700) / alone, 2.0f, 0.004f);
}

TEST_F(RecordedMix, OverlappingOneShotsAdd) {
  // Three levels of 0.3 add to 0.9, below full scale; at the default 0.5 they would reach 1.5 and
  // could not be recorded faithfully.
  const auto clip = Level(0.2, 0.3f);
  audio->Play(clip, {});
  Frames(5);
  audio->Play(clip, {});
  audio->Play(clip, {});
  Frames(30);
  const auto mix = Recorded();
  const float one = Mean(mix, 100, 3000);
  // 0.2 s is 8820 frames: the first ends 5145 frames into the second pair.
  EXPECT_NEAR(Mean(mix, 5 * kBlock + 100, 5 * kBlock + 5000) / one, 3.0f, 0.006f);
  EXPECT_NEAR(Mean(mix, 5 * kBlock + 5300, 5 * kBlock + 8700) / one, 2.0f, 0.004f);
  EXPECT_EQ(Sounding(mix, 5 * kBlock + 8820, 35 * kBlock), 0u);
}

TEST_F(RecordedMix, ALoopPlaysOnUntilStoppedAndStopSilencesAtOnce) {
  const auto clip = Level(0.05);  // shorter than the run
  const VoiceId loop = audio->Play(clip, {.loop = true});
  Frames(30);
  EXPECT_TRUE(audio->IsPlaying(loop));
  audio->Stop(loop);
  EXPECT_FALSE(audio->IsPlaying(loop));
  Frames(5);
  const auto mix = Recorded();
  // The clip is 2205 frames, 3 blocks, so this covers ten rounds. An exact count proves there is
  // no silent sample where one round meets the next.
  EXPECT_EQ(Sounding(mix, 0, 30 * kBlock), 30u * kBlock);
  EXPECT_EQ(Sounding(mix, 30 * kBlock, 35 * kBlock), 0u);
  EXPECT_EQ(audio->activeVoices(), 0);
}

class SmallPool : public RecordedMix {
 protected:
  // Set in the constructor because SetUp copies the value into the engine's settings.
  SmallPool() { voices = 2; }
};

TEST_F(SmallPool, ANewOneShotTakesTheOldestVoiceButNeverALoop) {
  LogCapture log;
  const auto clip = Level(1.0);
  const VoiceId a = audio->Play(clip, {});
  const VoiceId b = audio->Play(clip, {});
  const VoiceId c = audio->Play(clip, {});
  EXPECT_FALSE(audio->IsPlaying(a));
  EXPECT_TRUE(audio->IsPlaying(b));
  EXPECT_TRUE(audio->IsPlaying(c));
  audio->Stop(a);  // a stale id names nothing, so it cannot stop c, which took a's voice
  EXPECT_TRUE(audio->IsPlaying(c));

  // Both voices are freed first, so the two loops fill the pool without having to take a voice
  // from anyone.
  audio->Stop(b);
  audio->Stop(c);
  const VoiceId loop1 = audio->Play(clip, {.loop = true});
  const VoiceId loop2 = audio->Play(clip, {.loop = true});
  // With nothing but loops in the pool there is no voice to take, and Play returns an empty id.
  EXPECT_FALSE(audio->Play(clip, {}));
  EXPECT_TRUE(audio->IsPlaying(loop1));
  EXPECT_TRUE(audio->IsPlaying(loop2));
  // Two plays met a full pool, c and the refused one, yet a single warning is expected.
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"All 2 sound voices are busy; new sounds cut the oldest"});
}

TEST_F(RecordedMix, NothingToPlayGivesAnEmptyVoice) {
  EXPECT_FALSE(audio->Play(nullptr, {}));
  EXPECT_FALSE(audio->Play(AudioClip::FromSamples("empty", kRate, 1, {}), {}));
  audio->Stop(VoiceId{});
  audio->SetVolume(VoiceId{}, 0.5f);
  EXPECT_FALSE(audio->IsPlaying(VoiceId{}));
  EXPECT_EQ(audio->activeVoices(), 0);
}

// Records 40 frames with its own engine and returns the bytes of the file, or nothing if the
// engine could not be created. The inner scope destroys the engine before the file is read, so the
// recording is finished by then.
std::vector<char> RecordRun(const std::filesystem::path& path) {
  {
    AudioSettings settings;
    settings.headless = true;
    settings.recordPath = path;
    auto audio = AudioEngine::Create(settings);
    EXPECT_TRUE(audio.ok());
    if (!audio.ok()) return {};
    const auto clip = Level(0.3, 0.4f);
    for (int frame = 0; frame < 40; ++frame) {
      // Starts a sound at frames 0, 7, 14, 21, 28 and 35, with volumes from 0.30 to 0.65. Each
      // lasts 13230 / 1.3, about 10177 frames or nearly 14 blocks, so neighbours overlap and the
      // comparison covers mixing and resampling too.
      if (frame % 7 == 0) (*audio)->Play(clip, {.volume = 0.3f + frame * 0.01f, .pitch = 1.3f});
      (*audio)->Update(kFrame);
    }
  }
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AudioEngineTest, AHeadlessRunRecordsTheSameMixEveryTime) {
  const auto first = RecordRun(TempWav("a"));
  const auto second = RecordRun(TempWav("b"));
  // A 44-byte WAV header, then 40 blocks of 735 frames at 4 bytes each: two channels of 16 bits.
  EXPECT_EQ(first.size(), 44u + 40u * kBlock * 4u);
  // Compared as a bool so that a failure does not print both files byte by byte.
  EXPECT_TRUE(first == second);
  std::filesystem::remove(TempWav("a"));
  std::filesystem::remove(TempWav("b"));
}

TEST(AudioEngineTest, AnOutputDeviceThatCannotOpenFallsBackToLoopbackWithOneWarning) {
  LogCapture log;
  AudioSettings settings;
  // headless is left unset here, so the engine tries to open this device and has a reason to fall
  // back.
  settings.deviceName = "Tumble test: no such device";
  auto audio = AudioEngine::Create(settings);
  ASSERT_TRUE(audio.ok()) << audio.error();
  EXPECT_TRUE((*audio)->loopback());
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"No sound output device (Tumble test: no such device); sound is mixed silently"});
  // Sounds still run their course, so a source that played a one-shot sees it end.
  const VoiceId voice = (*audio)->Play(Level(0.05), {});
  // The clip is 3 blocks long, so it has ended within these 5 updates.
  for (int i = 0; i < 5; ++i) (*audio)->Update(kFrame);
  EXPECT_FALSE((*audio)->IsPlaying(voice));
}

TEST(AudioEngineTest, ARecordingThatCannotBeWrittenIsAnError) {
  AudioSettings settings;
  settings.headless = true;
  settings.recordPath = "/nonexistent/dir/mix.wav";
  auto audio = AudioEngine::Create(settings);
  ASSERT_FALSE(audio.ok());
  EXPECT_NE(audio.error().find("/nonexistent/dir/mix.wav"), std::string::npos);
}

}  // namespace
}  // namespace engine
