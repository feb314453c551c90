// Writes save records 1, 2, 3… through the game's own saver until it is killed, and reads back
// which one a save holds, for scripts/kill-test:
//
//   save_sequence write DIR     saves forever; prints "saved N" once save N has returned
//   save_sequence check DIR     prints "record N" for a save that is exactly record N, else
//                               "missing", "undecodable: <why>" or "foreign" (decodes, but is no
//                               record of the sequence); exits 1 unless it is a record
//
// DIR is the data folder (the save is DIR/data/AndroidJsonSaves.txt) and DIR/config the
// configuration folder, so the shipped cipher pair is used.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "game/data/DataSaver.h"
#include "game/data/JsonSaves.h"

namespace {

constexpr const char* kSaveName = "AndroidJsonSaves";

/// Record n of the sequence. Its length changes with n, so a torn or mixed write could not pass
/// for another record.
game::JsonSaves Record(std::int32_t n) {
  game::JsonSaves saves;
  saves.isFirstSession = n % 2 == 0;
  saves.language = n % 3 == 0 ? "de" : "en";
  saves.hasLoad = true;
  saves.score = n;
  for (std::int32_t i = 0; i < 20 + n % 97; ++i) saves.openedMenuObjects.push_back("object_" + std::to_string(n + i));
  for (std::int32_t i = 0; i < n % 13; ++i) {
    saves.achievementsSaves.push_back({"achievement_" + std::to_string(i), n * 7 + i, i % 2 == 1});
  }
  return saves;
}

int Write() {
  for (std::int32_t n = 1; n < INT32_MAX; ++n) {
    game::DataSaver::SaveData(Record(n), kSaveName);
    std::printf("saved %d\n", n);
    std::fflush(stdout);
  }
  return 0;
}

int Check() {
  if (!std::filesystem::exists(game::DataSaver::FileFor(kSaveName))) {
    std::printf("missing\n");
    return 1;
  }
  engine::LogCapture log;
  const auto saves = game::DataSaver::LoadData<game::JsonSaves>(kSaveName);
  if (!saves) {
    std::string why;
    for (const std::string& line : log.Texts()) why += (why.empty() ? "" : " | ") + line;
    std::printf("undecodable: %s\n", why.c_str());
    return 1;
  }
  if (*saves != Record(saves->score)) {
    std::printf("foreign\n");
    return 1;
  }
  std::printf("record %d\n", saves->score);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "check") != 0)) {
    std::fprintf(stderr, "usage: save_sequence write|check DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[2];
  engine::Log::SetEchoToStderr(false);
  engine::Folders::Set(dir, dir / "config");
  return std::strcmp(argv[1], "write") == 0 ? Write() : Check();
}
