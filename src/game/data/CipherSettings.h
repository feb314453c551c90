#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace game {

/// The key and initialisation vector of the save file's cipher. The game ships them in
/// "settings/cipher.json" among its assets; a `cipher.json` in the configuration folder, when
/// present and well formed, replaces them (a player who moved a save from another build can give
/// its pair). Form: {"key": "<32 ASCII characters>", "iv": "<16 ASCII characters>"}.
/// The values are secrets of a sort: they are never logged, only the files they came from.
struct CipherSettings {
  static constexpr const char* kFileName = "cipher.json";

  std::string key;
  std::string iv;

  /// Reads one settings file. Errors start "IoError: " or "FormatError: " and never hold the
  /// values.
  static engine::Result<CipherSettings> Read(const std::filesystem::path& file);

  /// The shipped settings, replaced by the override file when that exists and is well formed.
  /// A broken override is logged as a warning and ignored; broken shipped settings are logged as
  /// an error. None when neither file gives a usable pair.
  static std::optional<CipherSettings> Resolve(const std::filesystem::path& shipped,
                                               const std::filesystem::path& override);
};

}  // namespace game
