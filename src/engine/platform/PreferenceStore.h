#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

struct sqlite3;

namespace engine {

/// The key-value store of the player's settings (chosen level, language, volumes…): integers,
/// floats and texts in one SQLite file. Every write is its own committed transaction in a WAL
/// journal, so a crash of the game never loses a write that returned. Keys and values are bound as
/// statement parameters.
///
/// A key holds one value of one type; reading it as another type answers the default, as a key
/// that is absent does. Failures never reach the caller: they are logged as warnings and answered
/// with the default (reads) or ignored (writes). A file that SQLite cannot open or read, that is not
/// a regular file of at most 16 MiB, or that is a database of another shape (no preferences table,
/// other columns, values not of their type) is logged once with its name and moved aside to
/// "<file>.corrupt-<UTC time>" (with "-2", "-3"… when taken; an older copy is never replaced), and a
/// fresh store starts in its place; if even that fails the store lives in memory for this run.
///
/// Used from the game's main thread only.
class PreferenceStore {
 public:
  static constexpr const char* kFileName = "preferences.sqlite3";

  /// Opens (creating when needed, with its folder) the store at `path`.
  explicit PreferenceStore(std::filesystem::path path);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The game's store: kFileName in Folders::Config(), opened on first use and opened again when
  /// the configuration folder has changed since (a test or the command line set another one).
  /// Class-wide: each Engine starts without it and closes it when it ends.
  static PreferenceStore& Shared();
  /// Closes the shared store; the next Shared() opens it again.
  static void CloseShared();

  int GetInt(std::string_view key, int defaultValue = 0);
  float GetFloat(std::string_view key, float defaultValue = 0.0f);
  std::string GetString(std::string_view key, std::string_view defaultValue = {});
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  const std::filesystem::path& path() const { return _path; }
  /// False when the file could not be used at all and the store lives in memory.
  bool persistent() const { return _persistent; }

 private:
  enum class Type : int { Int = 1, Float = 2, Text = 3 };
  class Statement;

  void Open();
  /// Opens `file` as the store, or the reason it cannot be one (the store is closed then).
  Result<void> TryOpen(const std::filesystem::path& file);
  /// The reason when the open database is not a store of ours (other tables, other columns,
  /// values of the wrong type), which would otherwise fail on every read.
  Result<void> CheckShape();
  /// The store of last resort: in memory for this run.
  void OpenInMemory();
  void MoveAsideAndReopen(const std::string& error);
  void Close();
  template <class Bind>
  void Write(std::string_view what, const char* sql, Bind bind);
  /// Runs `read` on the row of `key` when it holds `type` (any type when none); handles a store
  /// that turned out corrupt.
  template <class T, class ReadColumn>
  std::optional<T> Read(std::string_view key, std::optional<Type> type, ReadColumn read);
  bool Recoverable(int code) const;

  std::filesystem::path _path;
  sqlite3* _db = nullptr;
  bool _persistent = true;
};

}  // namespace engine
