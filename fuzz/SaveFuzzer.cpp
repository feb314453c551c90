// The save file read back: the first byte chooses whether the rest is the file's bytes as they
// are, or the JSON text inside it (enciphered here with the game's pair, so the record reader
// is reached without the fuzzer having to break AES). A record that reads is saved and read again.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Folders.h"
#include "game/data/DataSaver.h"
#include "game/data/JsonSaves.h"

namespace {

const game::CipherSettings kCipher{"0123456789abcdef0123456789ABCDEF", "fedcba9876543210"};
constexpr const char* kName = "AndroidJsonSaves";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  engine::Folders::Set(fuzz::ScratchFolder() / "data-root", fuzz::ScratchFolder() / "config");
  game::DataSaver::SetCipher(kCipher);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool plainText = data[0] & 1;
  std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  if (plainText) {
    if (fuzz::NestedTooDeep(content)) return 0;
    auto sealed = engine::Crypto::EncryptAes256Cbc(content, kCipher.key, kCipher.iv);
    if (!sealed.ok()) return 0;
    content = engine::Crypto::Base64Encode(sealed.value());
  }
  const std::filesystem::path file = game::DataSaver::FileFor(kName);
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;

  const auto record = game::DataSaver::LoadData<game::JsonSaves>(kName);
  if (record) {
    game::DataSaver::SaveData(*record, kName);
    const auto again = game::DataSaver::LoadData<game::JsonSaves>(kName);
    // What the game writes it must read back, though text outside ASCII comes back as "?".
    if (!again) __builtin_trap();
  }
  game::DataSaver::DeleteData(kName);
  return 0;
}
