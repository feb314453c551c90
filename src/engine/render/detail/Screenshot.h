#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Result.h"

namespace engine {

/// Writes RGBA pixels (rows from the top) as a PNG, creating missing parent folders. The alpha is
/// written opaque: a screenshot shows what the screen showed. An error with the reason when it
/// cannot.
Result<void> WritePng(const std::filesystem::path& path, glm::ivec2 size, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
