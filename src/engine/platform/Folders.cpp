#include "engine/platform/Folders.h"

#include <cstdlib>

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

std::filesystem::path Default(const char* variable, const char* fallbackBelowHome) {
  if (const char* value = std::getenv(variable); value && *value) {
    const std::filesystem::path base(value);
    if (base.is_absolute()) return base / "tumble";
  }
  return Home() / fallbackBelowHome / "tumble";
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

std::filesystem::path Folders::Data() {
  return g_data.empty() ? Default("XDG_DATA_HOME", ".local/share") : g_data;
}

std::filesystem::path Folders::Config() {
  return g_config.empty() ? Default("XDG_CONFIG_HOME", ".config") : g_config;
}

}  // namespace engine
