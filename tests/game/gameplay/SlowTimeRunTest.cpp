// Game-level runs of the slow-motion switch: the real program plays the real level headless.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class SlowTimeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tumble_slowtime_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  /// Runs the level with `script` in fresh folders and returns the state file written at the end.
  nlohmann::json Play(const std::string& script) {
    fs::remove_all(Path("data"));
    fs::remove_all(Path("config"));
    std::ofstream(Path("script.txt")) << script;
    const std::string cmd = std::string(TUMBLE_EXE) + " --headless --scene GameScene --script " + Path("script.txt") +
                            " --state " + Path("state.json") + " --data-dir " + Path("data") + " --config-dir " +
                            Path("config") + " > " + Path("log.txt") + " 2>&1";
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
  fs::path dir;
};

TEST_F(SlowTimeRunTest, TheKeyESlowsTheLevelAndTheHourglassOrTheKeyBringsItBack) {
  for (const std::string back : {"press HUD/SlowTime", "key E"}) {
    SCOPED_TRACE(back);
    const auto s = Play("at 1 key E\nat 3 state " + Path("slow.json") + "\nat 3.5 " + back + "\nat 6 quit\n");
    const auto slow = Json("slow.json");
    ASSERT_TRUE(slow.contains("timeScale")) << Log();
    EXPECT_EQ(slow["timeScale"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(slow["fixedDeltaTime"].get<float>(), 0.02f * 0.2f) << "the fixed step follows";
    EXPECT_EQ(s["timeScale"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(s["fixedDeltaTime"].get<float>(), 0.02f);
    EXPECT_EQ(s["ballsLeft"], 30) << "the hourglass takes its tap: no ball is thrown";
  }
}

}  // namespace
