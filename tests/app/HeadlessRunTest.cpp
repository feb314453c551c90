/*
 * Runs the built program as a child process through the shell and judges it from outside, by its
 * exit status, its printed output and the files it leaves. The fixture gives each test a folder of
 * its own, which holds the data and config folders, the scripts and the captured output. Status 0
 * is a finished run, 1 a run that failed, and 2 one refused before it began because of its options
 * or script. The parameterised tests reuse the fixture for output paths that cannot be written and
 * script files that cannot be read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/DataFolderLock.h"
#include "app/InputScript.h"
#include "support/BadFiles.h"

namespace fs = std::filesystem;

namespace {

/// Runs the real program and returns its exit status; its output goes to `outputFile`.
int RunTumble(const std::string& args, const fs::path& outputFile, std::string* output = nullptr) {
  const std::string out = outputFile.string();
  // The order of the redirections matters: stderr is pointed at stdout after stdout has gone to
  // the file, so both end up there.
  const std::string cmd = std::string(TUMBLE_EXE) + " " + args + " > " + out + " 2>&1";
  const int raw = std::system(cmd.c_str());
  if (output) {
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    *output = ss.str();
  }
  // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512. An
  // abnormal end becomes -1, a status that no test expects.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart, and the test name does so
    // within one process.
    dir = fs::temp_directory_path() / ("tumble_app_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    // A parameterised test's name contains a slash, so the folder can be two levels deep and its
    // parent has to be created as well.
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  int RunTumble(const std::string& args, std::string* output = nullptr) const {
    // The leading `::` reaches the free function, which this member hides. Every run in a test
    // overwrites the same output.txt.
    return ::RunTumble(args, dir / "output.txt", output);
  }
  // Begins with a space so that it can be appended straight to other arguments.
  std::string Folders() const { return " --data-dir " + Path("data") + " --config-dir " + Path("config"); }
  nlohmann::json ReadJson(const std::string& name) const {
    std::ifstream in(Path(name));
    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // parse error thrown from here.
    return nlohmann::json::parse(in, nullptr, false);
  }
  fs::path dir;
};

TEST_F(HeadlessRunTest, ARunOfFramesWritesTheStateOfTheFirstScene) {
  ASSERT_EQ(RunTumble("--headless --frames 120 --state " + Path("s.json") + Folders()), 0);
  const auto s = ReadJson("s.json");
  EXPECT_EQ(s["scene"], "MainMenu");
  EXPECT_EQ(s["frame"], 120);
  // 120 frames make 2.0 seconds, so each lasts 1/60 s of game time however fast the machine runs
  // them.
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
  // A command can only run on a frame, so its time may be off by up to one frame length.
  EXPECT_NEAR(ReadJson("mid.json")["unscaledTime"].get<double>(), 0.5, 1.0 / 60);
  EXPECT_NEAR(ReadJson("end.json")["unscaledTime"].get<double>(), 1.0, 1.0 / 60);
}

TEST_F(HeadlessRunTest, ASecondGameOnTheSameDataFolderSaysSoAndExits) {
  // The game that holds the folder: this test, through the same lock the game takes.
  fs::create_directories(Path("data"));
  {
    // The inner braces bound the life of this lock: it must be gone before the last run, which
    // expects to get the folder.
    const app::DataFolderLock first(Path("data"));
    ASSERT_EQ(first.state(), app::DataFolderLock::State::Held);
    std::string out;
    EXPECT_EQ(RunTumble("--headless --frames 2" + Folders(), &out), 1);
    EXPECT_NE(out.find("[error] Another Tumble is running on data folder " + Path("data")), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "data" / "data")) << "the second game read or wrote nothing";
  }
  // Once the first has gone, the folder is free again.
  EXPECT_EQ(RunTumble("--headless --frames 2" + Folders()), 0);
}

struct OutputCase {
  const char* name;
  const char* options;  ///< OUT stands for the path that cannot be written
  const char* script;   ///< likewise; empty: no script
  const char* why;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class UnwritableOutputTest : public HeadlessRunTest, public ::testing::WithParamInterface<OutputCase> {};

std::string WithPath(std::string text, const std::string& path) {
  // The search resumes where the replacement was made, so `path` must not contain OUT itself.
  for (std::size_t at = text.find("OUT"); at != std::string::npos; at = text.find("OUT", at)) {
    text.replace(at, 3, path);
  }
  return text;
}

TEST_P(UnwritableOutputTest, IsOneErrorNamingThePathAndStatusOne) {
  const OutputCase& c = GetParam();
  // A full device, or a folder where the file should go: both unwritable even for root.
  const bool full = std::string(c.why) == "No space left on device";
  // Opening /dev/full succeeds and only writing to it fails, while a folder already fails at the
  // open, so the two kinds of case test different steps of writing a file.
  std::string path = "/dev/full";
  if (!full) {
    // The inner folder keeps taken.png from being empty, so a plain remove cannot clear it away.
    fs::create_directories(Path("taken.png") + "/inside");
    path = Path("taken.png");
  }
  std::string args = "--headless" + Folders() + " " + WithPath(c.options, path);
  if (*c.script) {
    std::ofstream(Path("s.txt")) << WithPath(c.script, path);
    args += " --script " + Path("s.txt");
  }
  std::string out;
  EXPECT_EQ(RunTumble(args, &out), 1) << out;
  std::size_t errors = 0;
  std::istringstream lines(out);
  // Other output is skipped; each error line must give both path and reason, and the count below
  // makes sure that one failure is not reported twice.
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("[error] ", 0) != 0) continue;
    ++errors;
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find(c.why), std::string::npos) << line;
  }
  EXPECT_EQ(errors, 1u) << out;
  EXPECT_EQ(out.find("Screenshot written"), std::string::npos) << out;
}

// `why` is the expected text and also selects the setup: only the exact words "No space left on
// device" lead to /dev/full. In each row OUT stands either in the options or in the script.
INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutputTest,
    ::testing::Values(OutputCase{"ScreenshotOptionOnAFullDevice", "--frames 2 --screenshot OUT", "",
                                 "No space left on device"},
                      OutputCase{"ScreenshotOptionOnAFolder", "--frames 2 --screenshot OUT", "", "Is a directory"},
                      OutputCase{"StateOptionOnAFullDevice", "--frames 2 --state OUT", "", "No space left on device"},
                      OutputCase{"StateOptionOnAFolder", "--frames 2 --state OUT", "", "Is a directory"},
                      OutputCase{"ScriptScreenshotOnAFullDevice", "", "at 0.1 screenshot OUT\nat 0.2 quit\n",
                                 "No space left on device"},
                      OutputCase{"ScriptStateOnAFolder", "", "at 0.1 state OUT\nat 0.2 quit\n", "Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

class BadScriptFileTest : public HeadlessRunTest, public ::testing::WithParamInterface<testing_support::BadFile> {};

TEST_P(BadScriptFileTest, IsRefusedBeforeTheRunWithStatusTwo) {
  GetParam().Make(Path("script.txt"), app::InputScript::kMaxBytes);
  std::string out;
  EXPECT_EQ(RunTumble("--headless --script " + Path("script.txt") + Folders(), &out), 2);
  // An unreadable script is reported by path alone, without the line number that a malformed line
  // gets.
  EXPECT_NE(out.find("tumble: " + Path("script.txt") + ": cannot be read (IoError: "), std::string::npos) << out;
  EXPECT_NE(out.find(GetParam().why), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadScriptFileTest, ::testing::ValuesIn(testing_support::BadFiles()),
                         testing_support::BadFileName());

}  // namespace
