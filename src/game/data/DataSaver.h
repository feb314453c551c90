#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Result.h"
#include "game/data/CipherSettings.h"
#include "game/data/DataSaverJsonWriter.h"
#include "game/data/SavedRecord.h"

namespace game {

/// Keeps one record per file name in an encrypted text file under `<data folder>/data/<name>.txt`
/// and reads it back. The file is the Base64 text of the AES-256-CBC (PKCS#7) ciphertext of the
/// record's indented JSON, with every character outside ASCII turned into "?" on the way; there is
/// no header, checksum or trailing newline. Every call touches the whole file.
///
/// A record type T is a SavedRecord: it lists its keys once, and is read whole or refused whole
/// (a file of the wrong shape). It is saved in one pass into a text kept from save to save (the
/// player's progress is saved at every change of score).
///
/// Failures are logged and answered with "none" (loads) or ignored (saves); nothing is thrown.
/// A save goes through a temporary file of its own and a rename, so a crash never leaves a torn
/// file and a failed write keeps the previous save. A file that cannot be decoded is taken from its
/// place (the next load reports "File does not exist") and kept beside it as
/// `<name>.txt.undecodable-<UTC time>` (with "-2", "-3"… when that is taken): never replaced, never
/// deleted, so a player whose cipher settings changed can still recover every one of them. A file
/// that cannot be read (not a regular file, larger than FileRead::kMaxSettingsBytes, a read error)
/// or cannot be moved aside stays where it is, and no save of this run replaces it: what cannot be
/// read may still be someone's progress.
///
/// Class-wide, no state besides the cipher settings, which are resolved on first use (see
/// CipherSettings; again whenever the configuration folder changed). Main thread only.
class DataSaver {
 public:
  static constexpr const char* kFolderName = "data";
  /// Kept undecodable files are named `<name>.txt` + this + "-" + the UTC time.
  static constexpr const char* kQuarantineSuffix = ".undecodable";

  template <SavedRecord T>
  static void SaveData(const T& dataToSave, std::string_view dataFileName);
  template <SavedRecord T>
  static std::optional<T> LoadData(std::string_view dataFileName);
  /// The file's bytes as stored (still enciphered), or none.
  static std::optional<std::string> GetEncryptData(std::string_view dataFileName);
  /// True when a file was deleted.
  static bool DeleteData(std::string_view dataFileName);
  /// The data directory; neither checked nor created.
  static std::string GetPath();

  static std::filesystem::path FileFor(std::string_view dataFileName);
  /// A path as the log shows it: every "/" replaced by "\".
  static std::string LoggedPath(const std::filesystem::path& path);

  /// Uses these settings from now on instead of the settings files (tests, tools), until the
  /// engine ends: a fresh engine goes back to the files. None goes back to the files at once. The
  /// pair must have 32 and 16 characters.
  static void SetCipher(std::optional<CipherSettings> settings);
  /// The settings file shipped with the game's assets: the asset "settings/cipher" (found under the
  /// running engine's asset folders) unless another file was set (an empty path restores that).
  static std::filesystem::path ShippedCipherFile();
  static void SetShippedCipherFile(std::filesystem::path file);

  /// Layer 2 of the format: every character (UTF-8 sequence) outside ASCII becomes one "?".
  static std::string ToAscii(std::string_view utf8);
  /// The same, in place.
  static void ToAsciiInPlace(std::string& utf8);

 private:
  /// The text a save writes its JSON into; cleared, never shrunk, by every save.
  static std::string& SaveBuffer();
  /// Writes the JSON text (changing it on the way), or logs the failed write `error` when there is
  /// none.
  static void SaveText(std::string* json, const std::string& error, std::string_view dataFileName);
  /// The decrypted JSON text, or none after logging why.
  static std::optional<std::string> LoadText(std::string_view dataFileName);
  /// Logs why the content cannot be used and takes the file from its place.
  static void Undecodable(std::string_view dataFileName, const std::string& why);
  /// No save of this run replaces the file at `file` (until a load finds it readable or gone).
  static void HoldSaves(const std::filesystem::path& file, bool hold);
  static bool SavesHeld(const std::filesystem::path& file);
  /// Turns `inputData` to ASCII in place and enciphers it.
  static engine::Result<std::string> AESEncryption(std::string& inputData);
  static engine::Result<std::string> AESDecryption(std::string_view inputData);
  static const CipherSettings* Cipher();
};

template <SavedRecord T>
void DataSaver::SaveData(const T& dataToSave, std::string_view dataFileName) {
  std::string& text = SaveBuffer();
  text.clear();
  SaveJsonWriter writer(text);
  WriteRecord(writer, dataToSave);
  SaveText(&text, {}, dataFileName);
}

template <SavedRecord T>
std::optional<T> DataSaver::LoadData(std::string_view dataFileName) {
  const std::optional<std::string> text = LoadText(dataFileName);
  if (!text) return std::nullopt;
  auto json = engine::JsonText::Parse(*text);
  if (!json) {
    Undecodable(dataFileName, "JsonParseError: " + json.error());
    return std::nullopt;
  }
  engine::Result<T> record = ReadRecord<T>(json.value(), dataFileName);
  if (!record) {
    Undecodable(dataFileName, "RecordError: " + record.error());
    return std::nullopt;
  }
  return std::move(record.value());
}

}  // namespace game
