#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"

namespace engine {

/// A loaded asset shared by everything that names it, with the name it was loaded by.
template <class T>
struct Asset {
  std::string name;
  std::shared_ptr<T> ptr;

  T* get() const { return ptr.get(); }
  T* operator->() const { return ptr.get(); }
  T& operator*() const { return *ptr; }
  explicit operator bool() const { return ptr != nullptr; }
  bool operator==(const Asset& other) const { return ptr == other.ptr; }
};

/// Finds and loads assets by name. A name is a relative path without extension under one of the
/// asset roots ("templates/ball", "textures/skin_default", "sounds/hit1"); a name that could leave
/// the roots (absolute, "..", backslashes, empty segments) is refused. Each asset type registers a
/// loader with the file extensions it reads; loaded assets are cached by type and name. Main thread
/// only (scene loads parse their JSON on a worker, and load assets here when they activate).
class Assets {
 public:
  template <class T>
  using Loader = std::function<Result<std::shared_ptr<T>>(Assets& assets, const std::string& name,
                                                          const std::filesystem::path& file)>;

  /// Roots are searched in order; by default the build tree's generated assets, then the source
  /// tree's assets/ (or the folders named in $TUMBLE_ASSET_DIRS, separated by ':').
  Assets();
  void SetRoots(std::vector<std::filesystem::path> roots);
  const std::vector<std::filesystem::path>& roots() const { return _roots; }

  static bool ValidName(std::string_view name);
  /// The file for `name` with the first extension found, searching every root.
  std::optional<std::filesystem::path> Resolve(std::string_view name, const std::vector<std::string>& extensions) const;
  /// Reads and parses a JSON asset; the error names the file and what is wrong.
  Result<nlohmann::json> ReadJson(std::string_view name) const;
  /// Reads and parses one JSON file (a regular file of at most FileRead::kMaxAssetBytes, nested
  /// no deeper than JsonText::kMaxDepth); the error names the file and what is wrong.
  static Result<nlohmann::json> ParseJsonFile(const std::filesystem::path& file);
  /// Every asset name under `folder` with one of the extensions (sorted, duplicates across roots once).
  std::vector<std::string> List(std::string_view folder, const std::vector<std::string>& extensions) const;

  template <class T>
  void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
    _loaders[std::type_index(typeid(T))] = LoaderEntry{
        std::move(extensions),
        [loader](Assets& a, const std::string& n, const std::filesystem::path& f) -> Result<std::shared_ptr<void>> {
          auto r = loader(a, n, f);
          if (!r) return Error{r.error()};
          return std::shared_ptr<void>(r.value());
        }};
  }
  template <class T>
  bool HasLoader() const {
    return _loaders.contains(std::type_index(typeid(T)));
  }

  template <class T>
  Result<Asset<T>> Load(const std::string& name) {
    auto r = LoadErased(std::type_index(typeid(T)), name);
    if (!r) return Error{r.error()};
    return Asset<T>{name, std::static_pointer_cast<T>(r.value())};
  }
  /// Puts an asset made in code into the cache under `name` (tests, generated pictures).
  template <class T>
  void Put(const std::string& name, std::shared_ptr<T> asset) {
    _cache[{std::type_index(typeid(T)), name}] = std::move(asset);
  }
  void ClearCache() { _cache.clear(); }

 private:
  struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<Result<std::shared_ptr<void>>(Assets&, const std::string&, const std::filesystem::path&)> load;
  };
  Result<std::shared_ptr<void>> LoadErased(std::type_index type, const std::string& name);

  std::vector<std::filesystem::path> _roots;
  std::map<std::type_index, LoaderEntry> _loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> _cache;
  std::set<std::pair<std::type_index, std::string>> _loading;  // cycle guard
};

}  // namespace engine
