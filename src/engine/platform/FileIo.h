#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

/// Whole-file reads and writes for the platform's persistent files.
class FileIo {
 public:
  /// Reads the whole file. The error reads "IoError: " and what failed, with the system's reason.
  static Result<std::string> ReadAll(const std::filesystem::path& path);

  /// Replaces the file's whole content so that a crash at any moment leaves either the old content
  /// or the new one, never a mixture: the bytes go to a temporary file beside the target, are
  /// flushed to disk, and the temporary file is renamed over the target (then the folder is
  /// flushed so the rename itself survives a power cut). The folder must exist. On failure the
  /// target is untouched and the temporary file removed.
  static Result<void> WriteAtomic(const std::filesystem::path& path, std::string_view bytes);

  /// The temporary file WriteAtomic uses for `path` (a crashed write may leave it behind; the next
  /// write truncates it).
  static std::filesystem::path TemporaryFor(const std::filesystem::path& path);
};

}  // namespace engine
