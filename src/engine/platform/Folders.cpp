#include "engine/platform/Folders.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace {

std::filesystem::path g_data;
std::filesystem::path g_config;

std::filesystem::path Home() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::current_path();
}

std::optional<std::filesystem::path> AbsoluteVariable(const char* variable) {
  if (const char* value = std::getenv(variable); value && *value) {
    std::filesystem::path path(value);
    if (path.is_absolute()) return path;
  }
  return std::nullopt;
}

std::filesystem::path Default(const char* variable, const char* fallbackBelowHome) {
  return AbsoluteVariable(variable).value_or(Home() / fallbackBelowHome) / "tumble";
}

// The desktop's `user-dirs.dirs` holds lines like `XDG_VIDEOS_DIR="$HOME/Videos"`: the value is a
// quoted absolute path or one starting with `$HOME/`. A folder set to $HOME alone is how the
// desktop turns it off, so that counts as not set.
std::optional<std::filesystem::path> UserDirsVideos() {
  const std::filesystem::path configHome = AbsoluteVariable("XDG_CONFIG_HOME").value_or(Home() / ".config");
  std::ifstream file(configHome / "user-dirs.dirs");
  const std::string key = "XDG_VIDEOS_DIR=\"";
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(key, 0) != 0) continue;
    const std::size_t end = line.find('"', key.size());
    if (end == std::string::npos) return std::nullopt;
    const std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME/", 0) == 0 && value.size() > 6) return Home() / value.substr(6);
    if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

// Made absolute once, so the folders mean the same after a change of working folder and the
// log shows full paths.
std::filesystem::path Absolute(const std::filesystem::path& path) {
  if (path.empty()) return path;
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.lexically_normal();
}

}  // namespace

void Folders::Set(const std::filesystem::path& dataDir, const std::filesystem::path& configDir) {
  g_data = Absolute(dataDir);
  g_config = Absolute(configDir);
}

std::filesystem::path Folders::Data() { return g_data.empty() ? Default("XDG_DATA_HOME", ".local/share") : g_data; }

std::filesystem::path Folders::Config() { return g_config.empty() ? Default("XDG_CONFIG_HOME", ".config") : g_config; }

std::filesystem::path Folders::Videos() {
  if (auto path = AbsoluteVariable("XDG_VIDEOS_DIR")) return *path / "Tumble";
  if (auto path = UserDirsVideos()) return *path / "Tumble";
  return Home() / "Videos" / "Tumble";
}

}  // namespace engine
