/*
 * Checks how picture files become textures. Open reads the header and puts off decoding until
 * pixels are wanted, while Load gives the whole decode that Open is compared with; both must
 * refuse broken files. WriteDecodedCopy stores decoded pixels beside the picture, and later reads
 * may use them as long as the copy's header matches the picture. The tests encode small PNGs into
 * a folder of their own, spoil chosen bytes, and tell by inverted pixels which source was read.
 * The last test binds textures and so needs the GL context of RenderTestContext.
 */
#include "engine/render/Texture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "RenderTestContext.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "support/BadFiles.h"
#include "support/CaseNames.h"

namespace engine {
namespace {

// Gives the running test an empty folder, clearing what an aborted run left. In a parameterised
// test the name contains a slash before the case's name, so the path is two folders deep, which
// create_directories handles. It has to be called inside a test, as there is no current test info
// elsewhere.
std::filesystem::path TestDir() {
  auto dir = std::filesystem::temp_directory_path() /
             ("tumble-texture-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// A picture of `channels` channels whose every pixel differs from its neighbours, encoded as PNG.
std::string EncodedPng(int width, int height, int channels) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * channels));
  // Byte 7, for example, is 7 * 37 + 7 / 7 = 260, which the mask brings back to 4.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 37 + i / 7) & 0xFF);
  std::string png;
  // stb hands the encoded bytes to this function together with the context pointer, which is the
  // string. Appending works whether they come in one piece or several.
  const auto append = [](void* context, void* data, int bytes) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(bytes));
  };
  EXPECT_NE(stbi_write_png_to_func(append, &png, width, height, channels, pixels.data(), width * channels), 0);
  return png;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are written
  // out before the caller reads the file. Binary mode keeps newline bytes in the PNG as they are.
  std::ofstream(path, std::ios::binary) << bytes;
}

/// Where the first chunk of `type` starts (its length field), in a PNG that has one.
std::size_t ChunkAt(const std::string& png, const char* type) {
  const std::size_t at = png.find(type);
  EXPECT_NE(at, std::string::npos) << type;
  // A chunk is a four-byte length, a four-byte type, the data and a checksum. IHDR's type stands
  // at byte 12, after the 8 signature bytes and the length, so the result is 8 and the chunk's
  // data begin 8 further on, at 16.
  return at - 4;
}

struct FormatCase {
  const char* name;
  int channels;
};

class OpenedPngTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OpenedPngTest, DecodesOnlyWhenAskedAndGivesThePixelsOfAWholeDecode) {
  const auto dir = TestDir();
  WriteFile(dir / "picture.png", EncodedPng(13, 7, GetParam().channels));
  std::string error;
  const auto opened = Texture::Open(dir / "picture.png", &error);
  ASSERT_NE(opened, nullptr) << error;
  const auto load = Texture::Load(dir / "picture.png");
  ASSERT_TRUE(load) << load.error();
  const std::shared_ptr<Texture> loaded = load.value();

  // Has to be asked before pixels() below, because that call decodes the picture and the texture
  // then holds the result.
  EXPECT_FALSE(opened->holdsPixels()) << "opening reads the header only";
  EXPECT_EQ(opened->width(), 13);
  EXPECT_EQ(opened->height(), 7);
  EXPECT_EQ(opened->name(), "picture");
  EXPECT_EQ(opened->pixels(), loaded->pixels());
  EXPECT_TRUE(opened->holdsPixels());
  // The last pixel of a 13 x 7 picture, where a wrong row length or channel count would show.
  EXPECT_EQ(opened->PixelAt(12, 6), loaded->PixelAt(12, 6));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenedPngTest,
                         ::testing::Values(FormatCase{"grey", 1}, FormatCase{"grey and alpha", 2},
                                           FormatCase{"colour", 3}, FormatCase{"colour and alpha", 4}),
                         testing_support::ByName());

// spoil receives a sound PNG and returns the bytes to be written in its place.
struct BrokenCase {
  const char* name;
  std::function<std::string(std::string png)> spoil;
};

class BrokenPictureTest : public ::testing::TestWithParam<BrokenCase> {};

// Opening does not decode, yet refuses what a whole decode refuses, so a broken picture still
// leaves its setting empty with the file named when the asset loads.
TEST_P(BrokenPictureTest, IsRefusedByOpenAsByLoadNamingTheFile) {
  const auto dir = TestDir();
  const auto path = dir / "broken.png";
  WriteFile(path, GetParam().spoil(EncodedPng(16, 16, 4)));
  const auto loaded = Texture::Load(path);
  ASSERT_FALSE(loaded);
  const std::string loadError = loaded.error();
  std::string openError;
  EXPECT_EQ(Texture::Open(path, &openError), nullptr);
  // Open must give this exact wording with a reason after the colon; from Load the test asks just
  // that the path is in the message.
  EXPECT_NE(openError.find("cannot read picture " + path.string() + ": "), std::string::npos) << openError;
  EXPECT_NE(loadError.find(path.string()), std::string::npos) << loadError;
  std::filesystem::remove_all(dir);
}

// The cuts follow the PNG layout. The signature takes 8 bytes. IDAT plus 20 keeps the chunk's
// length and type and 12 bytes of its data. The closing IEND chunk has no data, so it is the last
// 12 bytes: length, type and checksum.
INSTANTIATE_TEST_SUITE_P(
    Spoilt, BrokenPictureTest,
    ::testing::Values(BrokenCase{"not a picture", [](std::string) { return std::string("not a picture"); }},
                      BrokenCase{"empty", [](std::string) { return std::string(); }},
                      BrokenCase{"only the signature", [](std::string png) { return png.substr(0, 8); }},
                      BrokenCase{"cut in the picture data",
                                 [](std::string png) { return png.substr(0, ChunkAt(png, "IDAT") + 20); }},
                      BrokenCase{"without its end", [](std::string png) { return png.substr(0, png.size() - 12); }},
                      BrokenCase{"zero width",
                                 [](std::string png) {
                                   // The width is the first four bytes of the header's data, which
                                   // start 8 bytes after the chunk does.
                                   std::memset(&png[ChunkAt(png, "IHDR") + 8], 0, 4);
                                   return png;
                                 }},
                      BrokenCase{"palette picture without a palette",
                                 [](std::string png) {
                                   // Byte 9 of the header's data, after width, height and bit
                                   // depth, is the colour type. Type 3 means palette indices, and
                                   // this PNG has no palette chunk.
                                   png[ChunkAt(png, "IHDR") + 8 + 9] = 3;
                                   return png;
                                 }},
                      BrokenCase{"header not first",
                                 [](std::string png) {
                                   // Renames the header chunk. A lower-case first letter marks a
                                   // chunk that readers may skip, so the file no longer opens with
                                   // a header.
                                   std::memcpy(&png[ChunkAt(png, "IHDR") + 4], "abcD", 4);
                                   return png;
                                 }}),
    testing_support::ByName());

class UnreadablePictureTest : public ::testing::TestWithParam<testing_support::BadFile> {};

TEST_P(UnreadablePictureTest, IsOneErrorNeverAHang) {
  const auto dir = TestDir();
  GetParam().Make(dir / "odd.png", FileRead::kMaxAssetBytes);
  std::string error;
  // Open and Load must both come back with the same stated reason, whatever is wrong with the
  // file.
  EXPECT_EQ(Texture::Open(dir / "odd.png", &error), nullptr);
  EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
  const auto loaded = Texture::Load(dir / "odd.png");
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find(GetParam().why), std::string::npos) << loaded.error();
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, UnreadablePictureTest, ::testing::ValuesIn(testing_support::BadFiles()),
                         testing_support::BadFileName());

TEST(TextureTest, APngWhoseDataDoesNotDecodeWarnsOnceAndIsPlainWhite) {
  const auto dir = TestDir();
  std::string png = EncodedPng(8, 8, 4);
  // Past the stream's two header bytes, a block of the reserved type: the shape stays sound.
  const std::size_t data = ChunkAt(png, "IDAT") + 8;
  // In 0xFF the lowest bit says last block and the next two bits give type 3, the reserved one, so
  // decoding fails at the first block. Signature, header and chunk lengths are untouched, which is
  // why Open still accepts the file.
  png[data + 2] = static_cast<char>(0xFF);
  WriteFile(dir / "spoilt.png", png);
  std::string error;
  const auto texture = Texture::Open(dir / "spoilt.png", &error);
  ASSERT_NE(texture, nullptr) << error;

  // Capturing starts after Open, so the warning counted below comes from the first attempt to
  // decode.
  LogCapture log;
  // This read sets off the decode. It fails and leaves a single white pixel, yet (3, 3), outside
  // that 1 x 1 picture, must still give white.
  EXPECT_EQ(texture->PixelAt(3, 3), glm::vec4(1.0f));
  EXPECT_EQ(texture->pixels(), std::vector<std::uint8_t>(4, 255));
  EXPECT_EQ(texture->width(), 1);
  const auto warnings = log.Texts(LogLevel::Warning);
  // The pixels were asked for twice above, so a second failed decode would show as a second
  // warning.
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(log.Texts());
  EXPECT_NE(warnings[0].find((dir / "spoilt.png").string()), std::string::npos) << warnings[0];
  std::filesystem::remove_all(dir);
}

/// The copy's pixels with every byte turned over, so a picture read from it tells itself apart.
void InvertCopiedPixels(const std::filesystem::path& copy) {
  auto bytes = FileRead::All(copy, FileRead::kMaxAssetBytes);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  std::string changed = bytes.value();
  // Starts after the 32 header bytes. They must stay as they are, or the copy would no longer
  // match its picture and would be passed over.
  for (std::size_t i = 32; i < changed.size(); ++i) changed[i] = static_cast<char>(~changed[i]);
  WriteFile(copy, changed);
}

// The pixels expected when a copy changed by InvertCopiedPixels was read; alpha is turned over
// too.
std::vector<std::uint8_t> Inverted(std::vector<std::uint8_t> pixels) {
  for (auto& p : pixels) p = static_cast<std::uint8_t>(~p);
  return pixels;
}

TEST(DecodedCopyTest, LoadAndAFirstDecodeTakeThePixelsFromACopyOfTheSameBytes) {
  const auto dir = TestDir();
  const auto path = dir / "picture.png";
  WriteFile(path, EncodedPng(6, 4, 4));
  std::string error;
  // No copy exists yet in the fresh folder, so these pixels are decoded from the PNG itself.
  const std::vector<std::uint8_t> decoded = Texture::Load(path).value()->pixels();
  ASSERT_TRUE(Texture::WriteDecodedCopy(path).ok());
  EXPECT_EQ(Texture::DecodedCopyPath(path), dir / "picture.png.rgba");
  EXPECT_EQ(Texture::Load(path).value()->pixels(), decoded);

  InvertCopiedPixels(Texture::DecodedCopyPath(path));
  EXPECT_EQ(Texture::Load(path).value()->pixels(), Inverted(decoded)) << "read from the copy";
  // An opened texture holds no pixels yet, so its first decode also has to look for the copy.
  EXPECT_EQ(Texture::Open(path, &error)->pixels(), Inverted(decoded));
  // The header still matches the picture, so the tool must not rewrite the copy, even though its
  // pixels were changed.
  ASSERT_TRUE(Texture::WriteDecodedCopy(path).ok());
  EXPECT_EQ(Texture::Load(path).value()->pixels(), Inverted(decoded)) << "a matching copy is left alone";
  std::filesystem::remove_all(dir);
}

// spoil gets both paths, so a case can make the copy stale by changing the picture as well as by
// damaging the copy.
struct UnusableCopyCase {
  const char* name;
  std::function<void(const std::filesystem::path& picture, const std::filesystem::path& copy)> spoil;
};

class UnusableCopyTest : public ::testing::TestWithParam<UnusableCopyCase> {};

TEST_P(UnusableCopyTest, IsPassedOverForThePicturesOwnPixelsAndRemadeByTheTool) {
  const auto dir = TestDir();
  const auto path = dir / "picture.png";
  WriteFile(path, EncodedPng(5, 3, 3));
  ASSERT_TRUE(Texture::WriteDecodedCopy(path).ok());
  // Inverts the copy before it is spoilt: if it were used all the same, the pixels would come out
  // inverted and the comparison below would fail.
  InvertCopiedPixels(Texture::DecodedCopyPath(path));
  GetParam().spoil(path, Texture::DecodedCopyPath(path));
  // Read after the spoiling, because one case writes a new picture, and that one's pixels are what
  // must be loaded.
  auto bytes = FileRead::All(path, FileRead::kMaxAssetBytes);
  ASSERT_TRUE(bytes.ok());
  int w = 0, h = 0, channels = 0;
  // Decodes with stb directly, so the expected pixels do not depend on Texture. The last argument
  // asks for four channels whatever the file has; for this 5 x 3 picture that is 60 bytes.
  unsigned char* own = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.value().data()),
                                             static_cast<int>(bytes.value().size()), &w, &h, &channels, 4);
  ASSERT_NE(own, nullptr);
  const std::vector<std::uint8_t> expected(own, own + w * h * 4);
  stbi_image_free(own);

  std::string error;
  const auto loaded = Texture::Load(path);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded.value()->pixels(), expected);
  EXPECT_EQ(Texture::Open(path, &error)->pixels(), expected);
  ASSERT_TRUE(Texture::WriteDecodedCopy(path).ok());
  // Shows that the tool replaced the unusable copy: had it been left in place, Load would pass it
  // over and give the picture's own pixels, not the inverted ones.
  InvertCopiedPixels(Texture::DecodedCopyPath(path));
  EXPECT_EQ(Texture::Load(path).value()->pixels(), Inverted(expected)) << "the tool made a copy of the picture";
  std::filesystem::remove_all(dir);
}

// Changes a byte of the copy's header.
std::function<void(const std::filesystem::path&, const std::filesystem::path&)> SetHeaderByte(std::size_t at,
                                                                                              char value) {
  // Captures by value because the function runs long after this call has returned. The new value
  // has to differ from the byte already there, or the copy stays usable.
  return [at, value](const std::filesystem::path&, const std::filesystem::path& copy) {
    std::string bytes = FileRead::All(copy, FileRead::kMaxAssetBytes).value();
    bytes[at] = value;
    WriteFile(copy, bytes);
  };
}

// Each case breaks one thing that ties a copy to its picture. Sound copies of the 5 x 3 picture
// hold 5 * 3 * 4 = 60 pixel bytes after the 32-byte header, so cutting off one byte damages the
// last pixel and 20 bytes are less than a header. A width of 6 would need 6 * 3 * 4 = 72 bytes.
INSTANTIATE_TEST_SUITE_P(
    Copies, UnusableCopyTest,
    ::testing::Values(UnusableCopyCase{"picture made again",
                                       [](const std::filesystem::path& picture, const std::filesystem::path&) {
                                         // The new picture has the same 5 x 3 size but four
                                         // channels instead of three, so its dimensions alone do
                                         // not show that the copy is old.
                                         WriteFile(picture, EncodedPng(5, 3, 4));
                                       }},
                      UnusableCopyCase{"cut short",
                                       [](const std::filesystem::path&, const std::filesystem::path& copy) {
                                         std::filesystem::resize_file(copy, std::filesystem::file_size(copy) - 1);
                                       }},
                      UnusableCopyCase{"only part of a header",
                                       [](const std::filesystem::path&, const std::filesystem::path& copy) {
                                         std::filesystem::resize_file(copy, 20);
                                       }},
                      UnusableCopyCase{"another format", SetHeaderByte(0, 'X')},
                      UnusableCopyCase{"another version", SetHeaderByte(4, 9)},
                      UnusableCopyCase{"another source size", SetHeaderByte(8, 1)},
                      UnusableCopyCase{"another source hash", SetHeaderByte(16, 1)},
                      UnusableCopyCase{"a width that does not match its pixels", SetHeaderByte(24, 6)}),
    testing_support::ByName());

using TextureUploadTest = test::RenderTestContext;

TEST_F(TextureUploadTest, AnOpenedPngLetsGoOfItsPixelsOnceUploadedAndDecodesAgainWhenAsked) {
  const auto dir = TestDir();
  WriteFile(dir / "picture.png", EncodedPng(9, 5, 4));
  std::string error;
  const auto opened = Texture::Open(dir / "picture.png", &error);
  ASSERT_NE(opened, nullptr) << error;
  // Decodes before the first Bind, so the texture holds pixels that the upload can let go of.
  const std::vector<std::uint8_t> decoded = opened->pixels();

  opened->Bind(0);
  EXPECT_FALSE(opened->holdsPixels()) << "the driver has its own copy";
  // Binding again must use what was uploaded, without decoding the file a second time.
  opened->Bind(0);
  EXPECT_FALSE(opened->holdsPixels());
  // Asking again decodes from the file once more, so the folder has to stay until the end of the
  // test.
  EXPECT_EQ(opened->pixels(), decoded);

  // A texture made from pixels has nothing to decode them from again: it keeps them.
  auto made = std::make_shared<Texture>(9, 5, decoded);
  made->Bind(0);
  EXPECT_TRUE(made->holdsPixels());
  EXPECT_EQ(made->pixels(), decoded);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
