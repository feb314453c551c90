/*
 * Turns a record's JSON text into an enciphered file and back, and decides when an existing file
 * must not be overwritten. A save runs through SaveText, AESEncryption and an atomic write; a load
 * runs through LoadText and AESDecryption, and the header's templates parse what comes out. Both
 * directions take key and iv from Cipher(), which caches the pair read from the settings files.
 * Loading also keeps the set of held files that SaveText consults first, so a save knows about an
 * unreadable file once a load has met it.
 */
#include "game/data/DataSaver.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <set>
#include <system_error>

#include "engine/core/Assets.h"
#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/Folders.h"

namespace game {
namespace {

using engine::Log;

// The pair in force lives as long as the engine: a fresh engine reads the settings files again.
struct CipherState {
  // While set, this wins over both settings files; Cipher() returns it before it looks at them.
  std::optional<CipherSettings> given;   // SetCipher
  std::optional<CipherSettings> loaded;  // from the files, for `loadedFor`
  std::filesystem::path loadedFor;
  std::filesystem::path shippedFile;  // empty: the default
  // True once the files were consulted, even if they gave no usable pair, so a failed lookup is
  // remembered too.
  bool resolved = false;
};
engine::ClassWide<CipherState> g_cipher;

// Files that could not be read or moved aside this run: a save must not replace them.
struct HeldFiles {
  // Paths as FileFor builds them. They are compared as text, not resolved on disk, so lookups have
  // to use FileFor as well.
  std::set<std::filesystem::path> files;
};
engine::ClassWide<HeldFiles> g_held;

std::filesystem::path DataDirectory() { return engine::Folders::Data() / DataSaver::kFolderName; }

// The error_code overload keeps a failed query from throwing; it then counts as "no directory".
bool DirectoryExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

// Reading undoes layer 5: each byte is one character, and a byte above 0x7F reads as "?".
std::string BytesToAscii(std::string bytes) {
  std::replace_if(
      bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }, '?');
  return bytes;
}

void FailedWrite(const std::filesystem::path& file, const std::string& why) {
  Log::Warning("Failed To PlayerInfo Data to: " + DataSaver::LoggedPath(file));
  Log::Warning("Error: " + why);
}

void FailedRead(const std::filesystem::path& file, const std::string& why) {
  Log::Warning("Failed To Load Data from: " + DataSaver::LoggedPath(file));
  Log::Warning("Error: " + why);
}

// Saves are nearly always ASCII throughout; looking at eight bytes at a time for a high bit lets
// that case leave the text as it is at a fraction of the byte-by-byte cost.
std::size_t FirstOutsideAscii(std::string_view text) {
  // One high bit per byte. The mask is the same in each byte, so the byte order of the machine
  // does not matter.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    // Copied rather than read through a cast pointer, because the text may start at an unaligned
    // address.
    std::memcpy(&word, text.data() + i, sizeof word);
    // Leaves i at the start of the word; the loop below finds the exact byte and also covers a
    // tail shorter than eight bytes.
    if ((word & kHighBits) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  // Equals text.size() when the whole text is ASCII.
  return i;
}

constexpr const char* kShippedCipherAsset = "settings/cipher";

const std::string kNoCipher = "CipherError: no usable cipher settings";

}  // namespace

std::filesystem::path DataSaver::FileFor(std::string_view dataFileName) {
  // The suffix is appended, not swapped for an extension: "a.b" gives "a.b.txt".
  return DataDirectory() / (std::string(dataFileName) + ".txt");
}

std::string DataSaver::GetPath() { return DataDirectory().string(); }

std::string DataSaver::LoggedPath(const std::filesystem::path& path) {
  std::string text = path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

std::filesystem::path DataSaver::ShippedCipherFile() {
  if (!g_cipher.shippedFile.empty()) return g_cipher.shippedFile;
  // Found like any asset, so an installed game with its own asset folders brings its own pair.
  const std::vector<std::string> extensions{".json"};
  engine::Engine* running = engine::Engine::TryGet();
  const std::optional<std::filesystem::path> found = running
                                                         ? running->assets().Resolve(kShippedCipherAsset, extensions)
                                                         : engine::Assets().Resolve(kShippedCipherAsset, extensions);
  // The fallback path in the source tree is returned without checking that it exists.
  return found.value_or(std::filesystem::path(TUMBLE_SOURCE_ASSET_DIR) / "settings" / CipherSettings::kFileName);
}

void DataSaver::SetShippedCipherFile(std::filesystem::path file) {
  g_cipher.shippedFile = std::move(file);
  // Cipher() compares the path of the override file alone, so without this reset it would go on
  // using the pair from the previous shipped file.
  g_cipher.resolved = false;
}

void DataSaver::SetCipher(std::optional<CipherSettings> settings) {
  assert((!settings ||
          (settings->key.size() == engine::Crypto::kKeySize && settings->iv.size() == engine::Crypto::kIvSize)) &&
         "SetCipher needs a 32-character key and a 16-character iv");
  g_cipher.given = std::move(settings);
  g_cipher.resolved = false;
}

// The pointer refers into g_cipher: use it at once and do not keep it across SetCipher or another
// call that may resolve the files again. Null means that no usable pair was found.
const CipherSettings* DataSaver::Cipher() {
  if (g_cipher.given) return &*g_cipher.given;
  const std::filesystem::path override = engine::Folders::Config() / CipherSettings::kFileName;
  // The cache depends on the override's path, not its content, so an edit to the same file during
  // a run is not picked up.
  if (!g_cipher.resolved || g_cipher.loadedFor != override) {
    g_cipher.loaded = CipherSettings::Resolve(ShippedCipherFile(), override);
    g_cipher.loadedFor = override;
    g_cipher.resolved = true;
  }
  return g_cipher.loaded ? &*g_cipher.loaded : nullptr;
}

std::string DataSaver::ToAscii(std::string_view utf8) {
  std::string out(utf8);
  ToAsciiInPlace(out);
  return out;
}

void DataSaver::ToAsciiInPlace(std::string& utf8) {
  std::size_t i = FirstOutsideAscii(utf8);
  // Never more characters out than bytes in, so the text is rewritten over itself.
  std::size_t out = i;
  // Example: 61 C3 A9 62 starts with i = out = 1; C3 writes "?" and skips A9, then 62 lands at
  // index 2, and the text is cut to "a?b".
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i++]);
    if (byte < 0x80) {
      utf8[out++] = static_cast<char>(byte);
      continue;
    }
    utf8[out++] = '?';
    // One character, one "?": skip the continuation bytes of a lead byte.
    const int continuation = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // Stops at the first byte that is not a continuation, so a truncated sequence does not swallow
    // what follows: E2 78 gives "?x". A stray continuation byte gets a "?" of its own.
    for (int k = 0; k < continuation && i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80; ++k) {
      ++i;
    }
  }
  utf8.resize(out);
}

// One buffer serves all record types and file names, so a reference to it must not be used across
// another save.
std::string& DataSaver::SaveBuffer() {
  static std::string buffer;
  return buffer;
}

engine::Result<std::string> DataSaver::AESEncryption(std::string& inputData) {
  const CipherSettings* cipher = Cipher();
  if (!cipher) return engine::Error{kNoCipher};
  // Has to come before enciphering, since the ciphertext is made from the reduced text. PKCS#7
  // padding always adds 1 to 16 bytes: 100 characters become 112 bytes, and so do 96.
  ToAsciiInPlace(inputData);
  auto encrypted = engine::Crypto::EncryptAes256Cbc(inputData, cipher->key, cipher->iv);
  if (!encrypted.ok()) return engine::Error{encrypted.error()};
  return engine::Crypto::Base64Encode(encrypted.value());
}

engine::Result<std::string> DataSaver::AESDecryption(std::string_view inputData) {
  const CipherSettings* cipher = Cipher();
  if (!cipher) return engine::Error{kNoCipher};
  auto bytes = engine::Crypto::Base64Decode(inputData);
  if (!bytes.ok()) return engine::Error{bytes.error()};
  auto plain = engine::Crypto::DecryptAes256Cbc(bytes.value(), cipher->key, cipher->iv);
  if (!plain.ok()) return engine::Error{plain.error()};
  return BytesToAscii(std::move(plain.value()));
}

// The hold is checked before anything else, so a held file costs no encryption and is never
// touched. `error` matters only when `json` is null.
void DataSaver::SaveText(std::string* json, const std::string& error, std::string_view dataFileName) {
  const std::filesystem::path file = FileFor(dataFileName);
  if (SavesHeld(file)) {
    return FailedWrite(file,
                       "HeldError: the file there could not be read or moved aside; it is "
                       "kept as it is and not saved over this run");
  }
  if (!json) return FailedWrite(file, error);
  const auto content = AESEncryption(*json);
  if (!content.ok()) return FailedWrite(file, content.error());
  std::error_code folderError;
  // A folder that already exists is not an error here, so this can run on every save.
  std::filesystem::create_directories(file.parent_path(), folderError);
  if (folderError) {
    return FailedWrite(file, "IoError: Cannot create the folder: " + folderError.message());
  }
  const engine::Result<void> written = engine::FileIo::WriteAtomic(file, content.value());
  if (!written.ok()) FailedWrite(file, written.error());
}

std::optional<std::string> DataSaver::LoadText(std::string_view dataFileName) {
  const std::filesystem::path file = FileFor(dataFileName);
  if (!DirectoryExists(file.parent_path())) {
    Log::Warning("Directory does not exist");
    return std::nullopt;
  }
  if (!Exists(file)) {
    // With the file gone there is nothing left to protect, so a hold from an earlier load ends.
    HoldSaves(file, false);
    Log::Info("File does not exist");
    return std::nullopt;
  }
  auto bytes = engine::FileRead::All(file, engine::FileRead::kMaxSettingsBytes);
  if (!bytes.ok()) {
    FailedRead(file, bytes.error());
    HoldSaves(file, true);
    return std::nullopt;
  }
  // Must come before decoding: Undecodable may set the hold again when the file cannot be moved
  // aside, and clearing it afterwards would undo that.
  HoldSaves(file, false);
  Log::Info("Loaded Data from: " + LoggedPath(file));
  // Without settings nothing can be told about the file, so it stays where it is.
  if (!Cipher()) {
    Log::Error("Cannot decode " + LoggedPath(file) + ": " + kNoCipher);
    return std::nullopt;
  }
  auto text = AESDecryption(BytesToAscii(std::move(bytes.value())));
  if (!text.ok()) {
    Undecodable(dataFileName, text.error());
    return std::nullopt;
  }
  return std::move(text.value());
}

// Also reached from LoadData, when the text decrypts but is not valid JSON or not a valid record.
// Once the file is moved aside its name is free, so no hold is set and the next save starts a new
// file.
void DataSaver::Undecodable(std::string_view dataFileName, const std::string& why) {
  Log::Info(why);
  const std::filesystem::path file = FileFor(dataFileName);
  const auto kept = engine::FileIo::KeepAside(file, kQuarantineSuffix);
  if (kept.ok()) {
    Log::Warning("Kept the undecodable file as: " + LoggedPath(kept.value()) +
                 " (to recover it, put the key and iv it was saved with in " +
                 (engine::Folders::Config() / CipherSettings::kFileName).string() + " and rename it back to " +
                 file.filename().string() + ")");
    return;
  }
  Log::Error("Failed To Keep Data: " + kept.error() + "; " + LoggedPath(file) +
             " stays in place and nothing is saved over it this run");
  HoldSaves(file, true);
}

void DataSaver::HoldSaves(const std::filesystem::path& file, bool hold) {
  if (hold) {
    g_held.files.insert(file);
  } else {
    g_held.files.erase(file);
  }
}

bool DataSaver::SavesHeld(const std::filesystem::path& file) { return g_held.files.contains(file); }

// A missing file is answered quietly, a failed read is logged. Neither changes the holds or needs
// cipher settings.
std::optional<std::string> DataSaver::GetEncryptData(std::string_view dataFileName) {
  const std::filesystem::path file = FileFor(dataFileName);
  if (!DirectoryExists(file.parent_path()) || !Exists(file)) return std::nullopt;
  auto bytes = engine::FileRead::All(file, engine::FileRead::kMaxSettingsBytes);
  if (!bytes.ok()) {
    FailedRead(file, bytes.error());
    return std::nullopt;
  }
  return std::move(bytes.value());
}

// Does not lift a hold; that happens when a later load finds the file missing.
bool DataSaver::DeleteData(std::string_view dataFileName) {
  const std::filesystem::path file = FileFor(dataFileName);
  if (!DirectoryExists(file.parent_path()) || !Exists(file)) return false;
  std::error_code error;
  // remove() returns false without an error when the file vanished after the check above, hence
  // the two messages below.
  if (!std::filesystem::remove(file, error) || error) {
    Log::Warning("Failed To Delete Data: " + (error ? error.message() : "the file is gone"));
    return false;
  }
  return true;
}

}  // namespace game
