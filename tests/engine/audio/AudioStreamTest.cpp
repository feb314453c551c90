// Music streams from its file as it plays; what the mix hears must be what the whole decoded track
// would have given, sample for sample, across the loop point and through stalls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MixMeasures.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "support/CaseNames.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::filesystem::path Track(const char* stem) {
  return std::filesystem::path(TUMBLE_GENERATED_ASSET_DIR) / "sounds" / (std::string(stem) + ".ogg");
}

std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The index of the first sample where the two mixes differ, or the shorter length when one is a
/// prefix of the other: a readable failure instead of two million printed floats.
std::size_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

class StreamedMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(Track("music_level1"))) {
      GTEST_SKIP() << "build the generated_assets target first: no " << Track("music_level1");
    }
  }
};

TEST_F(StreamedMusic, EveryTrackStreamsWithTheLengthAndFormatItDecodesTo) {
  for (const char* stem : {"music_menu", "music_level1", "music_level2", "music_level3"}) {
    SCOPED_TRACE(stem);
    auto streamed = AudioClip::Load(Track(stem));
    auto whole = AudioClip::Decode(Bytes(Track(stem)), stem);
    ASSERT_TRUE(streamed.ok()) << streamed.error();
    ASSERT_TRUE(whole.ok()) << whole.error();
    EXPECT_TRUE((*streamed)->streamed());
    EXPECT_TRUE((*streamed)->samples().empty()) << "a streamed track is never held decoded";
    EXPECT_FALSE((*whole)->streamed());
    EXPECT_EQ((*streamed)->frames(), (*whole)->frames());
    EXPECT_EQ((*streamed)->channels(), (*whole)->channels());
    EXPECT_EQ((*streamed)->sampleRate(), (*whole)->sampleRate());
  }
}

TEST(AudioStreamTest, AShortOggIsDecodedWhenLoaded) {
  auto clip = AudioClip::Load(std::filesystem::path(TUMBLE_SOURCE_DIR) / "tests/engine/audio/data/tone_left.ogg");
  ASSERT_TRUE(clip.ok()) << clip.error();
  EXPECT_FALSE((*clip)->streamed());
  EXPECT_EQ((*clip)->samples().size(), (*clip)->frames() * 2);
}

struct StreamCase {
  const char* name;
  bool loop;
  float pitch;
  /// Every this many frames one frame lasts `stallSeconds` instead of 1/60 s (0: never).
  int stallEvery;
  double stallSeconds;
  /// How long to mix past the track's end.
  double pastTheEnd;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamedMix : public StreamedMusic, public ::testing::WithParamInterface<StreamCase> {
 protected:
  /// Everything the loopback device mixed for `seconds` of the case's frames with `clip` playing.
  std::vector<float> Mix(const std::shared_ptr<const AudioClip>& clip, double seconds, VoiceId* voice = nullptr) {
    const StreamCase& c = GetParam();
    AudioSettings settings;
    settings.headless = true;
    auto audio = AudioEngine::Create(settings);
    EXPECT_TRUE(audio.ok());
    if (!audio.ok()) return {};
    const VoiceId played = (*audio)->Play(clip, {.volume = 0.8f, .pitch = c.pitch, .loop = c.loop});
    EXPECT_TRUE(played);
    std::vector<float> mix;
    double mixed = 0.0;
    for (int frame = 1; mixed < seconds; ++frame) {
      const double dt = c.stallEvery > 0 && frame % c.stallEvery == 0 ? c.stallSeconds : kFrame;
      (*audio)->Update(dt);
      mixed += dt;
      const auto block = (*audio)->lastBlock();
      mix.insert(mix.end(), block.begin(), block.end());
    }
    if (voice) *voice = (*audio)->IsPlaying(played) ? played : VoiceId{};
    return mix;
  }
};

TEST_P(StreamedMix, SoundsExactlyLikeTheWholeDecodedTrack) {
  const StreamCase& c = GetParam();
  auto streamed = AudioClip::Load(Track("music_level1"));
  auto whole = AudioClip::Decode(Bytes(Track("music_level1")), "music_level1");
  ASSERT_TRUE(streamed.ok() && whole.ok());
  ASSERT_TRUE((*streamed)->streamed());
  const double seconds = (*whole)->length() / c.pitch + c.pastTheEnd;

  VoiceId streamedVoice, wholeVoice;
  const std::vector<float> fromStream = Mix(*streamed, seconds, &streamedVoice);
  const std::vector<float> fromWhole = Mix(*whole, seconds, &wholeVoice);
  ASSERT_EQ(fromStream.size(), fromWhole.size());
  // The loop's second time round must sound too, or two silent mixes would pass as equal.
  const std::size_t trackSamples = static_cast<std::size_t>((*whole)->length() / c.pitch * 44100.0) * 2;
  EXPECT_GT(testing::Sounding(fromStream, 0, trackSamples), trackSamples / 2);
  if (c.loop) {
    EXPECT_GT(testing::Sounding(fromStream, trackSamples, fromStream.size()), (fromStream.size() - trackSamples) / 2);
  }
  const std::size_t at = FirstDifference(fromStream, fromWhole);
  EXPECT_EQ(at, fromStream.size()) << "the mixes part at " << static_cast<double>(at / 2) / 44100.0 << " s";
  EXPECT_EQ(static_cast<bool>(streamedVoice), c.loop) << "a loop plays on; a single play ends and frees its voice";
  EXPECT_EQ(static_cast<bool>(wholeVoice), c.loop);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamedMix,
                         ::testing::Values(StreamCase{"looping at the frame rate", true, 1.0f, 0, 0.0, 3.0},
                                           StreamCase{"looping through stalls of most of a second", true, 1.0f, 97, 0.9,
                                                      3.0},
                                           StreamCase{"looping one and a half times as fast", true, 1.5f, 0, 0.0, 3.0},
                                           StreamCase{"played once to its end", false, 1.0f, 0, 0.0, 1.0}),
                         testing_support::ByName{});

TEST_F(StreamedMusic, ATrackBrokenPastItsFirstPageLoadsButDoesNotPlayWithOneError) {
  // The first page (the format) and the last (the length) intact, the decoder's setup between
  // them destroyed: only opening the stream finds out.
  std::vector<std::uint8_t> bytes = Bytes(Track("music_level1"));
  ASSERT_GT(bytes.size(), 8000u);
  std::fill(bytes.begin() + 100, bytes.begin() + 8000, std::uint8_t{0});
  const auto path = std::filesystem::temp_directory_path() / "tumble_audio_broken_track.ogg";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  auto clip = AudioClip::Load(path);
  ASSERT_TRUE(clip.ok()) << clip.error();
  ASSERT_TRUE((*clip)->streamed());

  AudioSettings settings;
  settings.headless = true;
  auto audio = AudioEngine::Create(settings);
  ASSERT_TRUE(audio.ok());
  LogCapture log;
  EXPECT_FALSE((*audio)->Play(*clip, {.loop = true}));
  EXPECT_FALSE((*audio)->Play(*clip, {.loop = true})) << "asked again, still nothing";
  (*audio)->Update(kFrame);
  EXPECT_EQ((*audio)->activeVoices(), 0);
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u) << "one line, however often it is asked for";
  EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
