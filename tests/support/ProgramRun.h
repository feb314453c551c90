#pragma once

// Game-level runs: the real `tumble` program plays real scenes headless, driven by an input script,
// in a folder of its own per test. Only for test programs that define TUMBLE_EXE.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace testing_support {

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("tumble_run_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  /// Forgets the saved progress and the preferences, as on a new device.
  void FreshFolders() {
    std::filesystem::remove_all(Path("data"));
    std::filesystem::remove_all(Path("config"));
  }
  /// Runs `scene` with `script` (and any `extra` options), expects exit status 0 and returns the
  /// state file written at the end. The log is kept for Log().
  nlohmann::json Play(const std::string& script, const std::string& extra = "",
                      const std::string& scene = "GameScene") {
    std::ofstream(Path("script.txt")) << script;
    const std::string cmd = environment + " " + std::string(TUMBLE_EXE) + " --headless --scene " + scene +
                            " --script " + Path("script.txt") + " --state " + Path("state.json") + " --data-dir " +
                            Path("data") + " --config-dir " + Path("config") + " " + extra + " > " + Path("log.txt") +
                            " 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Log();
    return Json("state.json");
  }
  nlohmann::json Json(const std::string& name) const {
    std::ifstream in(Path(name));
    return nlohmann::json::parse(in, nullptr, false);
  }
  std::string Log() const {
    std::ifstream in(Path("log.txt"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  /// Variables set for the program, as "NAME=value NAME2=value".
  std::string environment;
  std::filesystem::path dir;
};

}  // namespace testing_support
