#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

/// Runs the real program and returns its exit status; its output goes to `outputFile`.
int RunTumble(const std::string& args, const fs::path& outputFile, std::string* output = nullptr) {
  const std::string out = outputFile.string();
  const std::string cmd = std::string(TUMBLE_EXE) + " " + args + " > " + out + " 2>&1";
  const int raw = std::system(cmd.c_str());
  if (output) {
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    *output = ss.str();
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tumble_app_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  int RunTumble(const std::string& args, std::string* output = nullptr) const {
    return ::RunTumble(args, dir / "output.txt", output);
  }
  std::string Folders() const { return " --data-dir " + Path("data") + " --config-dir " + Path("config"); }
  nlohmann::json ReadJson(const std::string& name) const {
    std::ifstream in(Path(name));
    return nlohmann::json::parse(in, nullptr, false);
  }
  fs::path dir;
};

TEST_F(HeadlessRunTest, ARunOfFramesWritesTheStateOfTheFirstScene) {
  ASSERT_EQ(RunTumble("--headless --frames 120 --state " + Path("s.json") + Folders()), 0);
  const auto s = ReadJson("s.json");
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["frame"], 120);
  EXPECT_NEAR(s["unscaledTime"].get<double>(), 2.0, 1e-9);
}

TEST_F(HeadlessRunTest, BadOptionsAndScriptsStopBeforeTheRunWithStatusTwo) {
  std::string out;
  EXPECT_EQ(RunTumble("--frames", &out), 2);
  EXPECT_NE(out.find("Usage: tumble"), std::string::npos);
  std::ofstream(Path("bad.txt")) << "at 0 tap 1 2\nat 1 fly 3\n";
  EXPECT_EQ(RunTumble("--headless --script " + Path("bad.txt") + Folders(), &out), 2);
  EXPECT_NE(out.find("bad.txt:2: unknown command 'fly'"), std::string::npos) << out;
}

TEST_F(HeadlessRunTest, AnUnknownSceneEndsTheRunWithAnError) {
  std::string out;
  EXPECT_EQ(RunTumble("--headless --frames 2 --scene Nowhere" + Folders(), &out), 1);
  EXPECT_NE(out.find("Scene not found: Nowhere"), std::string::npos) << out;
}

TEST_F(HeadlessRunTest, ScriptStateCommandsAndQuitFollowTheScript) {
  std::ofstream(Path("s.txt")) << "at 0.5 state " << Path("mid.json") << "\nat 1 quit\n";
  ASSERT_EQ(RunTumble("--headless --script " + Path("s.txt") + " --state " + Path("end.json") + Folders()), 0);
  EXPECT_NEAR(ReadJson("mid.json")["unscaledTime"].get<double>(), 0.5, 1.0 / 60);
  EXPECT_NEAR(ReadJson("end.json")["unscaledTime"].get<double>(), 1.0, 1.0 / 60);
}

}  // namespace
