/*
 * Walks the generated asset folder and checks the decoded copy of each PNG twice over: writing it
 * again must leave its modification time alone, and the texture loaded for the picture must hold
 * the same bytes as decoding the PNG directly with stb_image.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "engine/core/FileRead.h"
#include "engine/render/Texture.h"

namespace {

// What the build wrote beside the pictures the game ships: each has a copy that matches it (the
// tool leaves it untouched) and whose pixels are the picture's own.
TEST(PixelCacheTest, EveryGeneratedPictureHasACurrentCopyOfItsPixels) {
  int pictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TUMBLE_GENERATED_ASSET_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
    ++pictures;
    const std::filesystem::path copy = engine::Texture::DecodedCopyPath(entry.path());
    ASSERT_TRUE(std::filesystem::is_regular_file(copy)) << copy;
    // Taken before WriteDecodedCopy runs, since a stale copy would be rewritten there and the
    // evidence lost.
    const auto written = std::filesystem::last_write_time(copy);
    ASSERT_TRUE(engine::Texture::WriteDecodedCopy(entry.path()).ok()) << entry.path();
    EXPECT_EQ(std::filesystem::last_write_time(copy), written) << copy << " was out of date";

    auto bytes = engine::FileRead::All(entry.path(), engine::FileRead::kMaxAssetBytes);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image return RGBA whatever the file holds, so the buffer is w * h * 4
    // bytes even when `channels` says 3.
    unsigned char* own = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.value().data()),
                                               static_cast<int>(bytes.value().size()), &w, &h, &channels, 4);
    ASSERT_NE(own, nullptr) << entry.path();
    const std::vector<std::uint8_t> expected(own, own + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(own);
    const auto loaded = engine::Texture::Load(entry.path());
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value()->pixels(), expected) << entry.path();
  }
  // Without this an empty folder would pass, as the loop would check nothing.
  EXPECT_GT(pictures, 0) << "the generated pictures are at " << TUMBLE_GENERATED_ASSET_DIR;
}

}  // namespace
