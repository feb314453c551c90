#pragma once

#include <filesystem>

namespace engine {

/// Where the game keeps what it writes. The program calls Set once at start-up from its command
/// line (`--data-dir`, `--config-dir`) before anything reads or writes a file; tests call it to
/// point a test at a temporary folder. An empty path means the platform default:
/// - data: `$XDG_DATA_HOME/tumble`, else `~/.local/share/tumble` (the save file lives below it);
/// - configuration: `$XDG_CONFIG_HOME/tumble`, else `~/.config/tumble` (the preference store and
///   the player's `cipher.json`).
/// - videos: see Videos().
/// The defaults follow the XDG base directory rules: a relative XDG_* value is ignored. Defaults
/// are read from the environment when asked, so a change of environment is seen. A relative
/// folder given to Set is made absolute against the working folder at that moment. Neither folder
/// is created here; the writer creates what it needs.
class Folders {
 public:
  static void Set(const std::filesystem::path& dataDir, const std::filesystem::path& configDir);
  static std::filesystem::path Data();
  static std::filesystem::path Config();
  /// Where saved video clips go: `$XDG_VIDEOS_DIR/Tumble`, else the videos folder named in the
  /// desktop's `user-dirs.dirs` (below the configuration home), else `~/Videos/Tumble`. Relative
  /// values are ignored, as above; not created here.
  static std::filesystem::path Videos();
};

}  // namespace engine
