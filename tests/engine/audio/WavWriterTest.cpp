/*
 * Writes short WAV files into the system's temporary folder and loads them back with AudioClip, so
 * writer and reader are checked against each other. One test covers a finished file, the other a
 * file read while its writer is still open.
 */
#include "engine/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

std::filesystem::path Scratch(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("tumble_wavwriter_") + name);
}

TEST(WavWriterTest, WritesClippedStereoThatReadsBack) {
  const auto path = Scratch("round.wav");
  {
    WavWriter w;
    ASSERT_TRUE(w.Open(path, 22050, 2).ok());
    // Samples are interleaved by channel, so four floats make two stereo frames: (0.5, -0.25) and
    // (3, -3), the latter read back as (1, -1).
    w.Write(std::vector<float>{0.5f, -0.25f, 3.0f, -3.0f});  // the second frame is clipped
    EXPECT_EQ(w.framesWritten(), 2u);
  }
  auto clip = AudioClip::Load(path);
  ASSERT_TRUE(clip.ok()) << clip.error();
  EXPECT_EQ((*clip)->sampleRate(), 22050);
  ASSERT_EQ((*clip)->frames(), 2u);
  EXPECT_NEAR((*clip)->Sample(0, 0), 0.5f, 1e-4f);
  EXPECT_NEAR((*clip)->Sample(0, 1), -0.25f, 1e-4f);
  EXPECT_NEAR((*clip)->Sample(1, 0), 1.0f, 1e-4f);
  EXPECT_NEAR((*clip)->Sample(1, 1), -1.0f, 1e-4f);
  std::filesystem::remove(path);
}

TEST(WavWriterTest, AFileStillBeingWrittenDescribesTheSoundUpToTheLastSecond) {
  // What a run that dies mid-way leaves behind must still play.
  const auto path = Scratch("open.wav");
  WavWriter w;
  ASSERT_TRUE(w.Open(path, 8000, 1).ok());
  const std::vector<float> quarterSecond(2000, 0.1f);
  // Six blocks of 2000 samples make 12000, or 1.5 seconds at 8000 Hz. The open file describes just
  // the first full second, 8000 frames; the remaining 4000 appear after Close.
  for (int i = 0; i < 6; ++i) w.Write(quarterSecond);
  auto partial = AudioClip::Load(path);
  ASSERT_TRUE(partial.ok()) << partial.error();
  EXPECT_EQ((*partial)->frames(), 8000u);
  w.Close();
  auto whole = AudioClip::Load(path);
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ((*whole)->frames(), 12000u);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
