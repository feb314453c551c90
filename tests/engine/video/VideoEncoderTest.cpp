/*
 * Encodes short clips into a scratch folder and judges them by decoding the finished file again.
 * Generated pictures go in through AddFrame, Finish completes the clip, and Decode gives back
 * codec, size, duration and pixels to compare with what was drawn. The remaining tests cover
 * failures: a path or size that Open refuses, a frame of the wrong size, and an encoder dropped
 * before Finish. In each of those the folder must end up empty.
 */
#include "engine/video/VideoEncoder.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/ScratchFolder.h"
#include "support/DecodedVideo.h"

namespace engine {
namespace {

using testing::ScratchFolder;
using testing_support::Decode;
using testing_support::Decoded;

constexpr std::uint8_t kGrey[3] = {90, 90, 90};
constexpr std::uint8_t kRed[3] = {220, 30, 30};

// A grey picture with a red square that moves one square-width to the right every few frames, so
// each frame's content says which frame it is.
std::vector<std::uint8_t> Picture(glm::ivec2 size, int frame) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.x * size.y * 4));
  const int square = 16;
  // Integer division holds the square still for five frames. Frame 22 in a 128-wide picture gives
  // 22 / 5 = 4, so left is 64; frame 35 gives 112 % 112 = 0 and starts again at the left. The
  // width must be greater than 16, or the remainder is taken by zero or a negative number.
  const int left = (frame / 5) * square % (size.x - square);
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const bool inSquare = x >= left && x < left + square && y >= 16 && y < 16 + square;
      std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size.x + x) * 4)];
      const std::uint8_t* colour = inSquare ? kRed : kGrey;
      p[0] = colour[0];
      p[1] = colour[1];
      p[2] = colour[2];
      p[3] = 255;
    }
  }
  return rgba;
}

// Lossy coding shifts colours a little, so each channel may differ by up to 24. Red and grey are
// 130 apart in the first channel, so no pixel can match both.
bool Near(const std::uint8_t* pixel, const std::uint8_t (&colour)[3]) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int(pixel[c]) - int(colour[c])) > 24) return false;
  }
  return true;
}

struct SizeCase {
  const char* name;
  glm::ivec2 given;
  glm::ivec2 written;
};

class VideoEncoderSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(VideoEncoderSizes, WritesAnMp4APlayerDecodesFrameForFrame) {
  const SizeCase& c = GetParam();
  ScratchFolder folder;
  const std::filesystem::path path = folder / "clip.mp4";
  auto encoder = VideoEncoder::Open(path, {c.given, 30});
  ASSERT_TRUE(encoder.ok()) << encoder.error();
  const int frames = 45;
  // A frame's failure is not reported here; it comes out of Finish.
  for (int i = 0; i < frames; ++i) (*encoder)->AddFrame(Picture(c.given, i));
  const Result<void> finished = (*encoder)->Finish();
  ASSERT_TRUE(finished.ok()) << finished.error();
  EXPECT_EQ((*encoder)->framesEncoded(), frames);
  EXPECT_FALSE(std::filesystem::exists(folder / "clip.mp4.part"));

  const Decoded video = Decode(path);
  EXPECT_EQ(video.codec, "h264");
  EXPECT_EQ(video.size, c.written);
  // 45 frames at 30 per second last 1.5 s, and the tolerance is one and a half frames.
  EXPECT_NEAR(video.seconds, 1.5, 0.05);
  ASSERT_EQ(video.frames.size(), std::size_t(frames));
  // Frame 22 has its square at 4 × 16 px from the left (see Picture), and the rows from the top.
  const std::vector<std::uint8_t>& middle = video.frames[22];
  auto at = [&](int x, int y) { return &middle[static_cast<std::size_t>((y * c.written.x + x) * 4)]; };
  // Pixel (72, 24) is inside the square, which covers columns 64 to 79 and rows 16 to 31. An
  // upside-down picture would have it in rows 32 to 47 and fail here. Column 8 is where the square
  // stood in frames 0 to 4, so red there would mean an earlier frame.
  EXPECT_TRUE(Near(at(4 * 16 + 8, 24), kRed));
  EXPECT_TRUE(Near(at(8, 24), kGrey));
  EXPECT_TRUE(Near(at(4 * 16 + 8, c.written.y - 8), kGrey));
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoEncoderSizes,
                         ::testing::Values(SizeCase{"Even", {128, 64}, {128, 64}},
                                           // 4:2:0 colour needs even sizes: the odd last column and row are left out
                                           SizeCase{"Odd", {129, 65}, {128, 64}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoEncoderTest, RefusesWhatItCannotWriteNamingThePath) {
  ScratchFolder folder;
  struct Case {
    const char* name;
    std::filesystem::path path;
    glm::ivec2 size;
    const char* says;
  };
  const Case cases[] = {
      {"missing folder", folder / "no/such/folder/clip.mp4", {64, 64}, "cannot write"},
      {"too small", folder / "tiny.mp4", {1, 1}, "at least 2x2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto encoder = VideoEncoder::Open(c.path, {c.size, 30});
    ASSERT_FALSE(encoder.ok());
    EXPECT_NE(encoder.error().find(c.path.string()), std::string::npos) << encoder.error();
    EXPECT_NE(encoder.error().find(c.says), std::string::npos) << encoder.error();
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(VideoEncoderTest, LeavesNoFileWhenAFrameIsWrongOrTheClipIsAbandoned) {
  ScratchFolder folder;
  {
    auto encoder = VideoEncoder::Open(folder / "wrong.mp4", {{64, 64}, 30});
    ASSERT_TRUE(encoder.ok()) << encoder.error();
    (*encoder)->AddFrame(Picture({64, 64}, 0));
    (*encoder)->AddFrame(Picture({32, 32}, 1));
    const Result<void> finished = (*encoder)->Finish();
    ASSERT_FALSE(finished.ok());
    // 64 x 64 pixels of 4 bytes make 16384, while the 32x32 picture brings only 4096.
    EXPECT_NE(finished.error().find("not the 16384 bytes of 64x64"), std::string::npos) << finished.error();
  }
  {
    auto encoder = VideoEncoder::Open(folder / "abandoned.mp4", {{64, 64}, 30});
    ASSERT_TRUE(encoder.ok()) << encoder.error();
    // The scope ends without Finish, so the encoder's destruction alone has to clear away what was
    // written.
    for (int i = 0; i < 10; ++i) (*encoder)->AddFrame(Picture({64, 64}, i));
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace engine
