// The real program starting on the save file: the done-when of the data layer, end to end.
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Crypto.h"
#include "engine/platform/Folders.h"
#include "engine/platform/ScratchFolder.h"
#include "game/data/DataManager.h"
#include "game/data/DataSaver.h"
#include "game/data/DataSaverFixture.h"
#include "game/data/JsonSaves.h"

#ifdef TUMBLE_EXE

namespace game {
namespace {

using engine::testing::ScratchFolder;

class DataStartupTest : public ::testing::Test {
 protected:
  ~DataStartupTest() override {
    DataSaver::SetCipher(std::nullopt);
    engine::Folders::Set({}, {});
  }

  std::filesystem::path data() const { return _folder / "D"; }
  std::filesystem::path config() const { return _folder / "C"; }

  /// Runs ten headless frames in the level, where nothing opens menu objects on its own (the menu
  /// opens what the score reaches); returns the state file and fills the log.
  nlohmann::json Run() {
    const std::string state = (_folder / "s.json").string();
    const std::string log = (_folder / "log.txt").string();
    std::vector<std::string> args{
        TUMBLE_EXE,      "--headless",   "--frames",        "10",      "--scene", "GameScene", "--data-dir",
        data().string(), "--config-dir", config().string(), "--state", state,     "--log",     log};
    const pid_t child = ::fork();
    if (child == 0) {
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      std::freopen("/dev/null", "w", stderr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    _log = ScratchFolder::Read(log);
    std::ifstream in(state);
    return nlohmann::json::parse(in, nullptr, false);
  }

  /// Saves through the store as the game would, with the pair the game would use.
  void Save(const JsonSaves& saves) {
    engine::Folders::Set(data(), config());
    DataSaver::SetCipher(std::nullopt);
    DataSaver::SaveData(saves, DataManager::kSaveName);
  }

  std::filesystem::path saveFile() const { return data() / "data" / "AndroidJsonSaves.txt"; }
  /// The undecodable saves the game kept, in name order.
  std::vector<std::filesystem::path> Kept() const { return testing::KeptSaves(saveFile()); }
  void UsePair(const std::string& key, const std::string& iv) {
    ScratchFolder::Write(config() / "cipher.json", R"({"key": ")" + key + R"(", "iv": ")" + iv + R"("})");
  }

  ScratchFolder _folder;
  std::string _log;
};

JsonSaves Progress() {
  JsonSaves saves;
  saves.score = 31415;
  saves.achievementsSaves = {{"Ball_2", 3, false}};
  saves.openedMenuObjects = {"Level_1", "Skin_2"};
  return saves;
}

TEST_F(DataStartupTest, AFirstStartReportsTheMissingFolder) {
  const nlohmann::json state = Run();
  EXPECT_NE(_log.find("Directory does not exist"), std::string::npos) << _log;
  EXPECT_EQ(state["accountScore"], 0);
  EXPECT_EQ(state["openedMenuObjects"], nlohmann::json::array());
}

TEST_F(DataStartupTest, TheGameReportsTheProgressOfASaveWrittenWithTheShippedPair) {
  Save(Progress());
  const nlohmann::json state = Run();
  EXPECT_EQ(state["accountScore"], 31415);
  EXPECT_EQ(state["openedMenuObjects"], nlohmann::json({"Level_1", "Skin_2"}));
  EXPECT_EQ(state["achievements"][0]["achievementID"], "Ball_2");
  EXPECT_EQ(state["achievements"][0]["currentPointProgress"], 3);
}

TEST_F(DataStartupTest, ThePairInTheConfigurationFolderReplacesTheShippedOne) {
  ScratchFolder::Write(config() / "cipher.json",
                       R"({"key": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "iv": "BBBBBBBBBBBBBBBB"})");
  Save(Progress());
  const nlohmann::json state = Run();
  EXPECT_EQ(state["accountScore"], 31415);
  EXPECT_EQ(_log.find("AAAAAAAA"), std::string::npos) << "the key is never logged";
}

TEST_F(DataStartupTest, AGarbageSaveIsQuarantinedAndTheGameGoesOnFromAFreshRecord) {
  ScratchFolder::Write(data() / "data" / "AndroidJsonSaves.txt", "garbage, not a save");
  const nlohmann::json state = Run();
  EXPECT_EQ(state["accountScore"], 0);
  EXPECT_NE(_log.find("[warning] Kept the undecodable file as: "), std::string::npos) << _log;
  ASSERT_EQ(Kept().size(), 1u);
  EXPECT_EQ(ScratchFolder::Read(Kept()[0]), "garbage, not a save");
  // The start-up's own saves (the seasonal achievement) may write a fresh file, never the garbage.
  const auto file = data() / "data" / "AndroidJsonSaves.txt";
  EXPECT_TRUE(!std::filesystem::exists(file) || ScratchFolder::Read(file) != "garbage, not a save");
}

TEST_F(DataStartupTest, StartsUnderWrongPairsKeepEverySaveTheyCannotReadUntilItIsRecovered) {
  Save(Progress());
  const std::string original = ScratchFolder::Read(saveFile());
  // Two starts under two wrong pairs, then one under the right pair again: each start finds a
  // save it cannot decode, keeps it and saves a fresh record of its own.
  UsePair("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBB");
  EXPECT_EQ(Run()["accountScore"], 0);
  ASSERT_TRUE(std::filesystem::exists(saveFile())) << "the start saved";
  UsePair("CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", "DDDDDDDDDDDDDDDD");
  EXPECT_EQ(Run()["accountScore"], 0);
  ASSERT_TRUE(std::filesystem::exists(saveFile())) << "the start saved";
  std::filesystem::remove(config() / "cipher.json");
  EXPECT_EQ(Run()["accountScore"], 0);
  const auto kept = Kept();
  ASSERT_EQ(kept.size(), 3u);
  std::set<std::string> contents;
  for (const auto& file : kept) contents.insert(ScratchFolder::Read(file));
  EXPECT_EQ(contents.size(), 3u) << "no kept file replaced another";
  // Recovery as the README tells it: the right pair is in place; rename the file back.
  std::filesystem::path first;
  for (const auto& file : kept) {
    if (ScratchFolder::Read(file) == original) first = file;
  }
  ASSERT_FALSE(first.empty()) << "the original save is among the kept files";
  std::filesystem::rename(first, saveFile());
  const nlohmann::json state = Run();
  EXPECT_EQ(state["accountScore"], 31415);
  EXPECT_EQ(state["openedMenuObjects"], nlohmann::json({"Level_1", "Skin_2"}));
}

TEST_F(DataStartupTest, ASaveNestedFarTooDeeplyIsKeptAsideInsteadOfEndingEveryStart) {
  const auto pair = CipherSettings::Read(DataSaver::ShippedCipherFile());
  ASSERT_TRUE(pair.ok()) << pair.error();
  std::string deep = "{\"score\": 7, \"openedMenuObjects\": ";
  deep += std::string(120000, '[') + std::string(120000, ']') + "}";
  const std::string content =
      engine::Crypto::Base64Encode(engine::Crypto::EncryptAes256Cbc(deep, pair.value().key, pair.value().iv).value());
  ScratchFolder::Write(saveFile(), content);
  EXPECT_EQ(Run()["accountScore"], 0);
  EXPECT_NE(_log.find("JsonParseError: nested deeper than 256 levels"), std::string::npos) << _log;
  ASSERT_EQ(Kept().size(), 1u);
  EXPECT_EQ(ScratchFolder::Read(Kept()[0]), content);
  EXPECT_EQ(Run()["accountScore"], 0) << "the next start goes on from the fresh save";
  EXPECT_EQ(Kept().size(), 1u);
}

}  // namespace
}  // namespace game

#endif  // TUMBLE_EXE: the program is built
