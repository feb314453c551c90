#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

/// Whole-file writes for the platform's persistent files, and the keeping aside of files the game
/// cannot use. (Reads go through engine::FileRead.)
class FileIo {
 public:
  /// Replaces the file's whole content so that a crash at any moment leaves either the old content
  /// or the new one, never a mixture: the bytes go to a temporary file beside the target, are
  /// flushed to disk, and the temporary file is renamed over the target (then the folder is
  /// flushed so the rename itself survives a power cut). Every write has a temporary file of its
  /// own (TemporaryPrefix, then the process and a count, created exclusively), so two writers of
  /// one target never share one. The folder must exist. On failure the target is untouched and
  /// the temporary file removed; a crash inside a write may leave its temporary file behind.
  static Result<void> WriteAtomic(const std::filesystem::path& path, std::string_view bytes);

  /// How the names of the temporary files WriteAtomic uses for `path` begin.
  static std::filesystem::path TemporaryPrefix(const std::filesystem::path& path);
  /// Removes the regular files that writes of `path` killed part-way left beside it. Only for a
  /// process that knows no other writer of `path` is running. Returns how many it removed.
  static int RemoveLeftoverTemporaries(const std::filesystem::path& path);

  /// Moves `path` (a file, folder, link or anything else) beside itself to a name that nothing
  /// else has and that no later call reuses: `<path><suffix>-<UTC time, 20261224T212310Z>`, with
  /// "-2", "-3"… appended while that is taken. Never replaces anything. The new path, or an error
  /// when the file cannot be moved (it is then where it was).
  static Result<std::filesystem::path> KeepAside(const std::filesystem::path& path, std::string_view suffix);
  /// KeepAside to `stem`, or `stem` with "-2", "-3"… appended while that is taken.
  static Result<std::filesystem::path> KeepAsideAs(const std::filesystem::path& path,
                                                   const std::filesystem::path& stem);
  /// The current UTC time as KeepAside writes it.
  static std::string UtcStamp();
};

}  // namespace engine
