#include "engine/platform/PreferenceStore.h"

#include <system_error>
#include <utility>

#include <sqlite3.h>

#include "engine/core/ClassWide.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/Folders.h"

namespace engine {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value NOT NULL)";

// The game's store belongs to the Engine's run: a fresh Engine opens its own, so a test never
// reads through a store an earlier one left open on another folder.
struct SharedStore {
  std::unique_ptr<PreferenceStore> store;
};
ClassWide<SharedStore> g_shared;

// A store holds a handful of short values; anything this large is not one of ours.
constexpr std::size_t kMaxStoreBytes = FileRead::kMaxSettingsBytes;

constexpr const char* kSuffixAside = ".corrupt";

// Rows the typed readers could not answer truthfully: a value whose storage does not match the
// type its row claims, or a type that is none of ours.
constexpr const char* kBadRows =
    "SELECT count(*) FROM preferences WHERE typeof(key) <> 'text' OR NOT ("
    " (type = 1 AND typeof(value) = 'integer') OR"
    " (type = 2 AND typeof(value) IN ('real', 'integer')) OR"
    " (type = 3 AND typeof(value) = 'text'))";

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path out = path;
  out += std::string(suffix);
  return out;
}

}  // namespace

/// One prepared statement, finalized on every exit path.
class PreferenceStore::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : _db(db) { _code = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr); }
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return _code == SQLITE_OK; }
  void BindText(int index, std::string_view text) {
    sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindInt(int index, long long value) { sqlite3_bind_int64(_statement, index, value); }
  void BindDouble(int index, double value) { sqlite3_bind_double(_statement, index, value); }
  /// SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() {
    _code = sqlite3_step(_statement);
    return _code;
  }
  int code() const { return _code; }
  std::string error() const { return sqlite3_errmsg(_db); }
  sqlite3_stmt* get() const { return _statement; }

 private:
  sqlite3* _db;
  sqlite3_stmt* _statement = nullptr;
  int _code = SQLITE_OK;
};

PreferenceStore::PreferenceStore(std::filesystem::path path) : _path(std::move(path)) { Open(); }

PreferenceStore::~PreferenceStore() { Close(); }

PreferenceStore& PreferenceStore::Shared() {
  const std::filesystem::path wanted = Folders::Config() / kFileName;
  if (!g_shared.store || g_shared.store->path() != wanted) g_shared.store = std::make_unique<PreferenceStore>(wanted);
  return *g_shared.store;
}

void PreferenceStore::CloseShared() { g_shared.store.reset(); }

void PreferenceStore::Close() {
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

Result<void> PreferenceStore::TryOpen(const std::filesystem::path& file) {
  Close();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int code = sqlite3_open_v2(file.c_str(), &_db, flags, nullptr);
  const auto fail = [&](int failed) {
    Error error{_db ? sqlite3_errmsg(_db) : sqlite3_errstr(failed)};
    Close();
    return error;
  };
  if (code != SQLITE_OK) return fail(code);
  sqlite3_busy_timeout(_db, 2000);
  // Before anything is written to it: a database of another shape is not ours to change.
  if (auto shape = CheckShape(); !shape.ok()) {
    Close();
    return shape;
  }
  // Reading the schema and checking the pages is what finds a file that is not a database or is
  // damaged; opening alone succeeds on any file.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
    code = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);
  }
  Statement check(_db, "PRAGMA quick_check");
  if (!check.prepared()) return fail(check.code());
  if (check.Step() != SQLITE_ROW) return fail(check.code());
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (!verdict || std::string_view(verdict) != "ok") {
    Close();
    return Error{std::string("integrity check failed: ") + (verdict ? verdict : "no answer")};
  }
  return {};
}

Result<void> PreferenceStore::CheckShape() {
  const auto fail = [](std::string why) { return Error{std::move(why)}; };
  // Reading the schema is also what finds a file that is not a database at all.
  Statement objects(_db, "SELECT count(*) FROM sqlite_master");
  if (!objects.prepared() || objects.Step() != SQLITE_ROW) return fail(objects.error());
  if (sqlite3_column_int64(objects.get(), 0) == 0) return {};  // empty: a new store
  Statement columns(_db, "SELECT name FROM pragma_table_info('preferences') ORDER BY cid");
  if (!columns.prepared()) return fail(columns.error());
  std::string names;
  int code = SQLITE_OK;
  while ((code = columns.Step()) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
    names += (names.empty() ? "" : ", ") + std::string(name ? name : "");
  }
  if (code != SQLITE_DONE) return fail(columns.error());
  if (names.empty()) return fail("wrong shape: it has no preferences table");
  if (names != "key, type, value") {
    return fail("wrong shape: the preferences table has the columns " + names);
  }
  Statement bad(_db, kBadRows);
  if (!bad.prepared() || bad.Step() != SQLITE_ROW) return fail(bad.error());
  if (const auto count = sqlite3_column_int64(bad.get(), 0); count > 0) {
    return fail("wrong shape: " + std::to_string(count) + " values are not of their type");
  }
  return {};
}

void PreferenceStore::Open() {
  std::error_code ignored;
  if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ignored);
  // SQLite would open a FIFO and then wait on it for ever; a device or a huge file is no store.
  if (std::filesystem::exists(_path, ignored)) {
    if (const auto usable = FileRead::Check(_path, kMaxStoreBytes); !usable.ok()) {
      MoveAsideAndReopen(usable.error());
      return;
    }
  }
  const Result<void> opened = TryOpen(_path);
  if (opened.ok()) return;
  if (std::filesystem::exists(_path, ignored)) {
    MoveAsideAndReopen(opened.error());
    return;
  }
  Log::Warning("Preference store " + _path.string() + " cannot be opened (" + opened.error() +
               "); settings are kept in memory for this run");
  OpenInMemory();
}

void PreferenceStore::MoveAsideAndReopen(const std::string& error) {
  Close();
  // Every unusable store is kept under a name of its own: a later one never replaces it.
  const auto aside = FileIo::KeepAside(_path, kSuffixAside);
  // The journal files belong to the unusable file; a fresh store must not pick them up.
  for (const char* journal : {"-wal", "-shm"}) {
    std::error_code ignored;
    const std::filesystem::path from = WithSuffix(_path, journal);
    if (!std::filesystem::exists(from, ignored)) continue;
    if (!aside.ok() || !FileIo::KeepAsideAs(from, WithSuffix(aside.value(), journal)).ok()) {
      std::filesystem::remove(from, ignored);
    }
  }
  if (!aside.ok()) {
    Log::Warning("Preference store " + _path.string() + " cannot be read (" + error + ") nor moved aside (" +
                 aside.error() + "); settings are kept in memory for this run");
    OpenInMemory();
    return;
  }
  Log::Warning("Preference store " + _path.string() + " cannot be read (" + error + "); moved it to " +
               aside.value().string() + " and started a fresh store");
  const Result<void> again = TryOpen(_path);
  if (again.ok()) return;
  Log::Warning("Preference store " + _path.string() + " cannot be created (" + again.error() +
               "); settings are kept in memory for this run");
  OpenInMemory();
}

void PreferenceStore::OpenInMemory() {
  _persistent = false;
  // SQLite's memory database needs no file; should even that fail, reads answer the defaults.
  (void)TryOpen(":memory:");
}

bool PreferenceStore::Recoverable(int code) const {
  const int primary = code & 0xff;
  return _persistent && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB);
}

template <class Bind>
void PreferenceStore::Write(std::string_view what, const char* sql, Bind bind) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!_db) return;
    Statement statement(_db, sql);
    if (statement.prepared()) {
      bind(statement);
      if (statement.Step() == SQLITE_DONE) return;
    }
    if (attempt == 0 && Recoverable(statement.code())) {
      MoveAsideAndReopen(statement.error());
      continue;
    }
    Log::Warning("Preference store " + _path.string() + ": cannot " + std::string(what) + " (" + statement.error() +
                 ")");
    return;
  }
}

template <class T, class ReadColumn>
std::optional<T> PreferenceStore::Read(std::string_view key, std::optional<Type> type, ReadColumn read) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!_db) return std::nullopt;
    Statement statement(_db, "SELECT type, value FROM preferences WHERE key = ?1");
    if (statement.prepared()) {
      statement.BindText(1, key);
      const int code = statement.Step();
      if (code == SQLITE_DONE) return std::nullopt;
      if (code == SQLITE_ROW) {
        if (type && sqlite3_column_int(statement.get(), 0) != static_cast<int>(*type)) {
          return std::nullopt;
        }
        return read(statement.get());
      }
    }
    if (attempt == 0 && Recoverable(statement.code())) {
      MoveAsideAndReopen(statement.error());
      continue;
    }
    Log::Warning("Preference store " + _path.string() + ": cannot read \"" + std::string(key) + "\" (" +
                 statement.error() + ")");
    return std::nullopt;
  }
  return std::nullopt;
}

namespace {
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
  return Read<int>(key, Type::Int, [](sqlite3_stmt* row) { return static_cast<int>(sqlite3_column_int64(row, 1)); })
      .value_or(defaultValue);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
  return Read<float>(key, Type::Float,
                     [](sqlite3_stmt* row) { return static_cast<float>(sqlite3_column_double(row, 1)); })
      .value_or(defaultValue);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto value = Read<std::string>(key, Type::Text, [](sqlite3_stmt* row) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
  });
  return value ? std::move(*value) : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  Write("write \"" + std::string(key) + "\"", kUpsert, [&](Statement& s) {
    s.BindText(1, key);
    s.BindInt(2, static_cast<int>(Type::Int));
    s.BindInt(3, value);
  });
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Write("write \"" + std::string(key) + "\"", kUpsert, [&](Statement& s) {
    s.BindText(1, key);
    s.BindInt(2, static_cast<int>(Type::Float));
    s.BindDouble(3, static_cast<double>(value));
  });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Write("write \"" + std::string(key) + "\"", kUpsert, [&](Statement& s) {
    s.BindText(1, key);
    s.BindInt(2, static_cast<int>(Type::Text));
    s.BindText(3, value);
  });
}

bool PreferenceStore::HasKey(std::string_view key) {
  return Read<bool>(key, std::nullopt, [](sqlite3_stmt*) { return true; }).has_value();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  Write("delete \"" + std::string(key) + "\"", "DELETE FROM preferences WHERE key = ?1",
        [&](Statement& s) { s.BindText(1, key); });
}

void PreferenceStore::DeleteAll() {
  Write("delete every key", "DELETE FROM preferences", [](Statement&) {});
}

}  // namespace engine
