/*
 * Maps asset names to files under a list of root directories, and files to shared objects through
 * loaders registered by type. LoadErased runs the whole path: cache, name check, loader, Resolve,
 * load, then storing the result under its type and name. A loader receives this Assets object and
 * can load further assets, so LoadErased may be entered again before an outer call returns.
 * ReadJson and List work on the files directly and leave the cache alone.
 */
#include "engine/core/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"

namespace engine {

namespace {

// An installed game keeps its assets beside the program, wherever the prefix is:
// <prefix>/bin/tumble and <prefix>/share/tumble/{generated,assets}.
std::vector<std::filesystem::path> InstalledRoots() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // Going up twice drops the file name and its directory: /usr/bin/tumble leads to
  // /usr/share/tumble.
  const std::filesystem::path share = program.parent_path().parent_path() / "share" / "tumble";
  // Both directories must exist. An empty result makes the constructor fall back to the build's
  // directories.
  if (!std::filesystem::is_directory(share / "assets", error) ||
      !std::filesystem::is_directory(share / "generated", error)) {
    return {};
  }
  return {share / "generated", share / "assets"};
}

}  // namespace

Assets::Assets() {
  // A non-empty variable replaces the other roots and is not merged with them. Empty items are
  // skipped, so "/a::/b" gives two roots.
  if (const char* env = std::getenv("TUMBLE_ASSET_DIRS"); env && *env) {
    std::vector<std::filesystem::path> roots;
    std::stringstream ss(env);
    std::string item;
    while (std::getline(ss, item, ':')) {
      if (!item.empty()) roots.emplace_back(item);
    }
    _roots = std::move(roots);
    return;
  }
  _roots = InstalledRoots();
  if (_roots.empty()) _roots = {TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR};
}

void Assets::SetRoots(std::vector<std::filesystem::path> roots) {
  _roots = std::move(roots);
  // Cached objects were found under the old roots, and the same name may now mean another file.
  // Holders of a shared pointer keep their object.
  _cache.clear();
}

bool Assets::ValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string_view segment =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Checked for each part between slashes: "a//b" fails on its empty middle part, and ".." fails
    // so that a name cannot climb out of its root. Dots within a part, as in "hit.v2", are
    // allowed.
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.' || c == ' ';
      if (!ok) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::filesystem::path> Assets::Resolve(std::string_view name,
                                                     const std::vector<std::string>& extensions) const {
  if (!ValidName(name)) return std::nullopt;
  // Root order outranks extension order: with {".wav", ".ogg"}, an .ogg in the first root is found
  // before a .wav in the second.
  for (const auto& root : _roots) {
    for (const auto& ext : extensions) {
      std::filesystem::path p = root / (std::string(name) + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
  }
  return std::nullopt;
}

Result<nlohmann::json> Assets::ParseJsonFile(const std::filesystem::path& file) {
  auto text = FileRead::All(file, FileRead::kMaxAssetBytes);
  if (!text) return Error{file.string() + ": cannot be read (" + text.error() + ")"};
  auto json = JsonText::Parse(text.value());
  if (!json) return Error{file.string() + ": " + json.error()};
  return std::move(json.value());
}

Result<nlohmann::json> Assets::ReadJson(std::string_view name) const {
  if (!ValidName(name)) return Error{"invalid asset name '" + std::string(name) + "'"};
  auto file = Resolve(name, {".json"});
  if (!file) return Error{"asset '" + std::string(name) + "' not found"};
  return ParseJsonFile(*file);
}

std::vector<std::string> Assets::List(std::string_view folder, const std::vector<std::string>& extensions) const {
  // The set sorts the names and merges duplicates, such as one asset present in two roots or as
  // both .wav and .ogg.
  std::set<std::string> names;
  if (!ValidName(folder)) return {};
  for (const auto& root : _roots) {
    const std::filesystem::path dir = root / std::string(folder);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec || !it->is_regular_file()) continue;
      const std::string ext = it->path().extension().string();
      if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
      // Relative to the root and not to `folder`, so the result is a full asset name:
      // sounds/hit1.wav under a root is listed as "sounds/hit1".
      std::filesystem::path rel = std::filesystem::relative(it->path(), root, ec);
      rel.replace_extension();
      names.insert(rel.generic_string());
    }
  }
  return {names.begin(), names.end()};
}

Result<std::shared_ptr<void>> Assets::LoadErased(std::type_index type, const std::string& name) {
  // The type is part of the key, so one name loaded as two types gives two separate entries.
  const auto key = std::make_pair(type, name);
  if (auto it = _cache.find(key); it != _cache.end()) return it->second;
  if (!ValidName(name)) return Error{"invalid asset name '" + name + "'"};
  auto loader = _loaders.find(type);
  if (loader == _loaders.end()) return Error{"no loader for the type of asset '" + name + "'"};
  // The key is still in `_loading` when a nested load comes back to the same asset (A loads B, B
  // loads A), which gives an error here instead of endless recursion.
  if (_loading.contains(key)) return Error{"asset '" + name + "' refers to itself"};
  auto file = Resolve(name, loader->second.extensions);
  if (!file) return Error{"asset '" + name + "' not found"};
  _loading.insert(key);
  auto result = loader->second.load(*this, name, *file);
  // Removed before the result is checked, so a failed load does not make the next attempt look
  // like a cycle. Failures are not cached either, and a later call tries the file again.
  _loading.erase(key);
  if (!result) return result;
  _cache[key] = result.value();
  return result;
}

}  // namespace engine
