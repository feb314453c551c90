// Game-level runs: a session played in a real window and written down with --record-script plays
// again headless to the very same state, and its replays sound the same every time.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "support/ProgramRun.h"

namespace {

struct Display {
  const char* name;
  /// Put before the program: how its window gets a display.
  const char* launcher;
};

class RecordedSessionTest : public testing_support::ProgramRunTest, public ::testing::WithParamInterface<Display> {
 protected:
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_P(RecordedSessionTest, AWindowedSessionPlaysAgainHeadlessToTheSameState) {
  if (std::string(GetParam().launcher).rfind("xvfb-run", 0) == 0 &&
      std::system("command -v xvfb-run > /dev/null") != 0) {
    GTEST_SKIP() << "xvfb-run is missing: scripts/install-deps installs it";
  }
  // The window's frames last as long as this machine takes: the recording keeps each length.
  std::ofstream(Path("play.txt")) << "at 0.5 tap 50% 55%\nat 1.0 move 600 300\nat 1.1 down 600 300\n"
                                     "at 1.3 move 700 320\nat 1.4 up 700 320\nat 1.6 tap 52% 50%\nat 1.7 key E\n"
                                     "at 3 quit\n";
  const std::string windowed =
      std::string(GetParam().launcher) + " " + std::string(TUMBLE_EXE) + " --scene GameScene --input mouse --script " +
      Path("play.txt") + " --record-script " + Path("session.txt") + " --state " + Path("live.json") + " --data-dir " +
      Path("live-data") + " --config-dir " + Path("live-config") + " > " + Path("log.txt") + " 2>&1";
  const int raw = std::system(windowed.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Log();
  const nlohmann::json live = Json("live.json");
  ASSERT_GT(live["levelScore"].get<int>(), 0) << "the session hit the figure";
  // The replay is given no --input: the recording says the session was played with a mouse.

  const std::string session = Bytes("session.txt");
  nlohmann::json again = Play(session, "--record-audio " + Path("1.wav"));
  // What was drawn differs by design: a headless run draws only the frames a screenshot asks for.
  nlohmann::json liveGame = live;
  liveGame.erase("drawCalls");
  again.erase("drawCalls");
  EXPECT_EQ(again, liveGame) << again.dump(1) << "\n---\n" << liveGame.dump(1);
  FreshFolders();
  Play(session, "--record-audio " + Path("2.wav"));
  EXPECT_EQ(Bytes("1.wav"), Bytes("2.wav")) << "every replay sounds the same";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, RecordedSessionTest,
    ::testing::Values(Display{"SdlOffscreen", "SDL_VIDEODRIVER=offscreen"},
                      // A real X server: the X11 video driver, its event pump and its focus events.
                      Display{"X11UnderXvfb", "xvfb-run -a -s '-screen 0 1280x800x24' env SDL_VIDEODRIVER=x11"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
