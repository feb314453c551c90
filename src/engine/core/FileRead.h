#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace engine {

/// Whole reads of the files the game is handed (saves, settings, scripts, assets). Anything else
/// could stand at such a path: a FIFO blocks a plain read for ever, a device such as /dev/zero
/// never ends, a huge file exhausts memory. So only a regular file of at most `maxBytes` is read,
/// and the check is made without blocking (the file is opened with O_NONBLOCK, which a regular
/// file ignores).
class FileRead {
 public:
  /// Saves and settings files are a few kilobytes; this is far beyond any real one.
  static constexpr std::size_t kMaxSettingsBytes = std::size_t{16} << 20;
  /// Scenes and templates are the largest assets by far, and still well below this.
  static constexpr std::size_t kMaxAssetBytes = std::size_t{64} << 20;

  /// The file's bytes. Errors read "IoError: " and what failed: the system's reason, "Not a
  /// regular file (a FIFO)" and the like, or "The file is larger than N bytes".
  static Result<std::string> All(const std::filesystem::path& path, std::size_t maxBytes);
  /// Whether All would accept the file, told without opening it (for files another library opens).
  static Result<void> Check(const std::filesystem::path& path, std::size_t maxBytes);
};

}  // namespace engine
