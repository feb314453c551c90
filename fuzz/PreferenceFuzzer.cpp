// The preference store over what a file may hold. The first byte chooses: the rest is the whole
// SQLite file as found on disk, or a list of rows put straight into a well-formed store, each
// with any type tag and any kind of value, as another build or a hand edit might leave them.
// Every key the game uses is then read with every typed getter, and through the game's own
// readers where they take a value apart.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <sqlite3.h>

#include "FuzzSupport.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "game/achievements/LanguagesAchievementGroup.h"
#include "game/data/PreferenceKeys.h"

namespace {

namespace keys = game::preference_keys;
constexpr const char* kKeys[] = {
    keys::kLevelID, keys::kSkinID, keys::kBallID, keys::kIsFirstSession, keys::kLanguageLocalization,
    keys::kSound,   keys::kMusic,  keys::kMouse,  "QualityLevel"};

std::filesystem::path StoreFile() { return engine::Folders::Config() / engine::PreferenceStore::kFileName; }

void RemoveStore() {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", ".corrupt"}) {
    std::filesystem::path path = StoreFile();
    path += suffix;
    std::filesystem::remove(path, ignored);
  }
}

/// Reads rows from the input: key (index into kKeys, or any text), type tag, storage class and
/// value bytes, each length-prefixed by one byte.
class Rows {
 public:
  Rows(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
  bool Next(std::string& key, int& type, int& storage, std::string& value) {
    if (_at + 4 > _size) return false;
    const std::uint8_t keyByte = _data[_at++];
    type = static_cast<std::int8_t>(_data[_at++]);
    storage = _data[_at++] % 5;
    const std::uint8_t lengthByte = _data[_at++];
    const std::size_t length = std::min<std::size_t>(lengthByte, _size - _at);
    value.assign(reinterpret_cast<const char*>(_data + _at), length);
    _at += length;
    key = keyByte < std::size(kKeys) * 16 ? kKeys[keyByte % std::size(kKeys)] : value;
    return true;
  }

 private:
  const std::uint8_t* _data;
  std::size_t _size;
  std::size_t _at = 0;
};

void WriteRows(const std::uint8_t* data, std::size_t size) {
  {
    engine::PreferenceStore made(StoreFile());  // the schema, as the game makes it
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(StoreFile().c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)", -1, &insert,
                     nullptr);
  Rows rows(data, size);
  std::string key, value;
  int type = 0, storage = 0;
  while (insert && rows.Next(key, type, storage, value)) {
    sqlite3_reset(insert);
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, type);
    std::int64_t integer = 0;
    double real = 0;
    std::memcpy(&integer, value.data(), std::min(value.size(), sizeof integer));
    std::memcpy(&real, value.data(), std::min(value.size(), sizeof real));
    switch (storage) {
      case 0:
        sqlite3_bind_int64(insert, 3, integer);
        break;
      case 1:
        sqlite3_bind_double(insert, 3, real);
        break;
      case 2:
        sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        break;
      case 3:
        sqlite3_bind_blob(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        break;
      default:
        sqlite3_bind_null(insert, 3);
        break;
    }
    sqlite3_step(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  engine::Folders::Set(fuzz::ScratchFolder() / "data-root", fuzz::ScratchFolder() / "config");
  std::error_code ignored;
  std::filesystem::create_directories(engine::Folders::Config(), ignored);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  engine::PreferenceStore::CloseShared();
  RemoveStore();
  if (data[0] & 1) {
    WriteRows(data + 1, size - 1);
  } else {
    std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  engine::PreferenceStore& store = engine::PreferenceStore::Shared();
  for (const char* key : kKeys) {
    store.HasKey(key);
    store.GetInt(key, 7);
    store.GetFloat(key, 0.5f);
    game::ReversedCharacters(store.GetString(key, "none"));
  }
  game::CurrentLanguageLocalization();
  // A write after a strange read must still land.
  store.SetInt(keys::kIsFirstSession, 0);
  if (store.GetInt(keys::kIsFirstSession, 1) != 0) __builtin_trap();
  engine::PreferenceStore::CloseShared();
  return 0;
}
