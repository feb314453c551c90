/*
 * Checks the pixel buffer against the given size, makes the target folder, then encodes an opaque
 * copy of the pixels with stb_image_write. Each failing step returns false through one shared
 * helper.
 */
#include "engine/render/Screenshot.h"

#include <system_error>

#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::filesystem::path& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
  auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  // The cast makes the product a std::size_t instead of an int; a 2 × 2 picture needs exactly 16
  // bytes.
  if (size.x <= 0 || size.y <= 0 || rgba.size() != static_cast<std::size_t>(size.x) * size.y * 4) {
    return fail("no pixels to write");
  }
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail("cannot create folder " + path.parent_path().string() + ": " + ec.message());
  }
  std::vector<std::uint8_t> opaque = rgba;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  if (stbi_write_png(path.string().c_str(), size.x, size.y, 4, opaque.data(), size.x * 4) == 0) {
    return fail("cannot write " + path.string());
  }
  return true;
}

}  // namespace engine
