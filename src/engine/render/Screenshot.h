#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// Writes RGBA pixels (rows from the top) as a PNG, creating missing parent folders. The alpha is
/// written opaque: a screenshot shows what the screen showed. False with the reason in `error`.
bool WritePng(const std::filesystem::path& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba,
              std::string* error);

}  // namespace engine
