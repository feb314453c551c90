// The real program starting on the save file: the done-when of the data layer, end to end.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Folders.h"
#include "engine/platform/ScratchFolder.h"
#include "game/data/DataManager.h"
#include "game/data/DataSaver.h"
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

  /// Runs ten headless frames; returns the state file and fills the log.
  nlohmann::json Run() {
    const std::string state = (_folder / "s.json").string();
    const std::string log = (_folder / "log.txt").string();
    std::vector<std::string> args{TUMBLE_EXE, "--headless", "--frames", "10", "--data-dir",
                                  data().string(), "--config-dir", config().string(), "--state",
                                  state, "--log", log};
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
  EXPECT_NE(_log.find("Kept the undecodable file as: "), std::string::npos) << _log;
  EXPECT_EQ(ScratchFolder::Read(data() / "data" / "AndroidJsonSaves.txt.undecodable"),
            "garbage, not a save");
  // The start-up's own saves (the seasonal achievement) may write a fresh file, never the garbage.
  const auto file = data() / "data" / "AndroidJsonSaves.txt";
  EXPECT_TRUE(!std::filesystem::exists(file) || ScratchFolder::Read(file) != "garbage, not a save");
}

}  // namespace
}  // namespace game

#endif  // TUMBLE_EXE: the program is built
