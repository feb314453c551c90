/*
 * Builds small WAV files in memory, byte by byte, and checks what AudioClip::Decode makes of them:
 * the levels, the channel layout and the reasons for refusing bad data. The helpers work from the
 * inside out: numbers and tags make chunks, and Riff wraps the chunks in a header. Chunk order and
 * declared sizes are left to the caller, so that a test can get them wrong on purpose. The last
 * two tests read from disk through AudioClip::Load instead.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// WAV numbers are stored lowest byte first. Shifting gives that order on any machine, which
// copying the integer's memory would not.
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Byte by byte: GCC 12's Release build takes a four-byte range insert for an overflow.
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The body is 16 bytes: four 16-bit and two 32-bit fields. The byte rate and frame size are
// derived from the arguments, so mono 16-bit at 22050 Hz gives 44100 and 2.
Bytes FmtChunk(std::uint16_t format, int channels, int rate, int bits) {
  Bytes b;
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, format);
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(bits));
  return b;
}

// The declared size is separate from the payload so that a test can make them disagree. No padding
// byte is added after an odd payload.
Bytes DataChunk(const Bytes& payload, std::uint32_t declared) {
  Bytes b;
  PutTag(b, "data");
  Put32(b, declared);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes Riff(std::initializer_list<Bytes> chunks) {
  Bytes body;
  PutTag(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  PutTag(b, "RIFF");
  // The RIFF size covers the WAVE tag and the chunks, but not the eight bytes of tag and size
  // before them.
  Put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

struct EncodingCase {
  const char* label;
  std::uint16_t format;
  int bits;
  Bytes halfThenMinusQuarter;  // one mono frame of +0.5, one of -0.25
};

TEST(AudioClipTest, DecodesEveryWavSampleEncodingToTheSameLevels) {
  const float half = 0.5f, quarter = -0.25f;
  Bytes f32;
  std::uint32_t bits;
  // Takes the float's bit pattern as an integer, so that Put32 can write it in file order like the
  // other values.
  std::memcpy(&bits, &half, 4);
  Put32(f32, bits);
  std::memcpy(&bits, &quarter, 4);
  Put32(f32, bits);
  // The integer encodings scale by half their range. In 16 bits, 0x4000 is 16384 / 32768 = 0.5 and
  // 0xE000 is -8192 / 32768 = -0.25. Samples of 8 bits are unsigned with silence at 128, so 192 is
  // 0.5 and 96 is -0.25.
  const EncodingCase cases[] = {
      {"8-bit", 1, 8, {128 + 64, 128 - 32}},
      {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xE0}},
      {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}},
      {"32-bit", 1, 32, {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xE0}},
      {"float", 3, 32, f32},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto clip = AudioClip::Decode(
        Riff({FmtChunk(c.format, 1, 22050, c.bits),
              DataChunk(c.halfThenMinusQuarter, static_cast<std::uint32_t>(c.halfThenMinusQuarter.size()))}),
        "clip");
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ((*clip)->sampleRate(), 22050);
    EXPECT_EQ((*clip)->channels(), 1);
    // Asserted and not just expected, because the samples below are read by frame index.
    ASSERT_EQ((*clip)->frames(), 2u);
    EXPECT_NEAR((*clip)->Sample(0, 0), 0.5f, 1e-3f);
    EXPECT_NEAR((*clip)->Sample(1, 0), -0.25f, 1e-3f);
  }
}

// The LIST chunk declares 3 bytes but takes up 4, as RIFF chunks start at even offsets. A decoder
// that skipped just the declared size would start one byte early and miss the data chunk.
TEST(AudioClipTest, SkipsUnknownChunksAndKeepsStereoInterleaved) {
  Bytes list;
  PutTag(list, "LIST");
  Put32(list, 3);  // odd size: the chunk is padded to 4 bytes
  list.insert(list.end(), {'a', 'b', 'c', 0});
  const Bytes frames = {0x00, 0x40, 0x00, 0xC0};  // left +0.5, right -0.5
  auto clip = AudioClip::Decode(Riff({FmtChunk(1, 2, 44100, 16), list, DataChunk(frames, 4)}), "s");
  ASSERT_TRUE(clip.ok()) << clip.error();
  EXPECT_EQ((*clip)->channels(), 2);
  ASSERT_EQ((*clip)->frames(), 1u);
  // Sample takes the frame first and the channel second, so both values come from frame 0.
  EXPECT_FLOAT_EQ((*clip)->Sample(0, 0), 0.5f);
  EXPECT_FLOAT_EQ((*clip)->Sample(0, 1), -0.5f);
}

TEST(AudioClipTest, TakesTheSamplesPresentWhenTheDataSizeIsWrong) {
  // A recording cut short by a crash declares more data than the file holds.
  const Bytes frames = {0x00, 0x40, 0x00, 0x40, 0x00};  // two whole frames and half of one
  // The declared size is close to the 32-bit limit, so adding it to a 32-bit offset would wrap
  // round to a small number. Of the five bytes present, four make two frames and the odd one is
  // dropped.
  auto clip = AudioClip::Decode(Riff({FmtChunk(1, 1, 8000, 16), DataChunk(frames, 0xFFFFFFF0u)}), "cut");
  ASSERT_TRUE(clip.ok()) << clip.error();
  EXPECT_EQ((*clip)->frames(), 2u);
}

TEST(AudioClipTest, RefusesMalformedDataWithAReasonNamingTheClip) {
  const Bytes pcm = {0, 0, 0, 0};
  Bytes shortFmt;
  // Declares 8 bytes and has them, but that is less than the 16 a format needs. The overlong one
  // below declares 1000 and has none.
  PutTag(shortFmt, "fmt ");
  Put32(shortFmt, 8);
  shortFmt.insert(shortFmt.end(), 8, 0);
  Bytes overlongFmt;
  PutTag(overlongFmt, "fmt ");
  Put32(overlongFmt, 1000);
  // The reason is a fragment that the error must contain, next to the clip's name, so the wording
  // around it is free to change.
  const struct {
    const char* label;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "neither a WAV nor an OGG"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "neither a WAV nor an OGG"},
      {"riff without wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a WAV"},
      {"no data", Riff({FmtChunk(1, 1, 8000, 16)}), "no data chunk"},
      {"data before fmt", Riff({DataChunk(pcm, 4), FmtChunk(1, 1, 8000, 16)}), "before its fmt"},
      {"six channels", Riff({FmtChunk(1, 6, 8000, 16), DataChunk(pcm, 4)}), "6 channels"},
      {"zero channels", Riff({FmtChunk(1, 0, 8000, 16), DataChunk(pcm, 4)}), "0 channels"},
      {"adpcm", Riff({FmtChunk(2, 1, 8000, 4), DataChunk(pcm, 4)}), "unsupported WAV encoding"},
      {"12-bit", Riff({FmtChunk(1, 1, 8000, 12), DataChunk(pcm, 4)}), "sample size 12"},
      {"zero rate", Riff({FmtChunk(1, 1, 0, 16), DataChunk(pcm, 4)}), "sample rate"},
      {"short fmt", Riff({shortFmt, DataChunk(pcm, 4)}), "too short"},
      {"fmt past the end", Riff({overlongFmt}), "runs past the end"},
      {"truncated ogg", {'O', 'g', 'g', 'S', 0, 2, 0}, "OGG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto clip = AudioClip::Decode(c.bytes, "sounds/bad");
    ASSERT_FALSE(clip.ok());
    EXPECT_NE(clip.error().find("sounds/bad"), std::string::npos) << clip.error();
    EXPECT_NE(clip.error().find(c.reason), std::string::npos) << clip.error();
  }
}

TEST(AudioClipTest, LoadsTheOggFixture) {
  // A 0.25 s, 440 Hz stereo tone at half scale, left only, encoded with libvorbis.
  auto clip = AudioClip::Load(std::filesystem::path(TUMBLE_SOURCE_DIR) / "tests/engine/audio/data/tone_left.ogg");
  ASSERT_TRUE(clip.ok()) << clip.error();
  EXPECT_EQ((*clip)->channels(), 2);
  EXPECT_EQ((*clip)->sampleRate(), 44100);
  EXPECT_NEAR((*clip)->length(), 0.25, 0.01);
  // Finds the loudest sample of each channel over the whole clip. Vorbis is lossy, so the left
  // peak is only near 0.5 and the silent right channel is allowed a little noise. Swapped or mixed
  // channels would fail.
  float peakLeft = 0.0f, peakRight = 0.0f;
  for (std::size_t i = 0; i < (*clip)->frames(); ++i) {
    peakLeft = std::max(peakLeft, std::abs((*clip)->Sample(i, 0)));
    peakRight = std::max(peakRight, std::abs((*clip)->Sample(i, 1)));
  }
  EXPECT_NEAR(peakLeft, 0.5f, 0.05f);
  EXPECT_LT(peakRight, 0.02f);
}

// A file that cannot be opened comes back as an error result that holds its path.
TEST(AudioClipTest, LoadNamesAMissingFile) {
  auto clip = AudioClip::Load("/nonexistent/hit.wav");
  ASSERT_FALSE(clip.ok());
  EXPECT_NE(clip.error().find("/nonexistent/hit.wav"), std::string::npos);
}

}  // namespace
}  // namespace engine
