// A headless run sets drawing up only when a frame is drawn, and what it draws then is what a run
// that drew from the start shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/ProgramRun.h"

namespace {

struct SceneCase {
  const char* name;
  const char* scene;
};

void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

class DrawOnDemandRunTest : public testing_support::ProgramRunTest, public ::testing::WithParamInterface<SceneCase> {
 protected:
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  /// The state file without the last drawn frame's draw calls, which a run that drew nothing has none of.
  nlohmann::json PlayState(const std::string& script) {
    FreshFolders();  // each run starts as the first on a new device, not from the last one's save
    nlohmann::json state = Play(script, "--seed 7", GetParam().scene);
    state.erase("drawCalls");
    return state;
  }
  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_P(DrawOnDemandRunTest, LateFirstFrameMatchesARunThatDrewFromTheStart) {
  const std::string ending = "at 1.6 tap 50% 55%\nat 2.0 quit\n";
  const nlohmann::json undrawn = PlayState(ending);
  EXPECT_EQ(Count(Log(), "Renderer set up"), 0u) << Log();

  const nlohmann::json early = PlayState("at 0.1 screenshot " + Path("early.png") + "\nat 1.5 screenshot " +
                                         Path("from_start.png") + "\n" + ending);
  const nlohmann::json late = PlayState("at 1.5 screenshot " + Path("late.png") + "\n" + ending);
  EXPECT_EQ(Count(Log(), "Renderer set up for the first drawn frame"), 1u) << Log();

  const std::string fromStart = Bytes("from_start.png");
  ASSERT_FALSE(fromStart.empty());
  EXPECT_TRUE(fromStart == Bytes("late.png")) << "the late first frame differs from the same frame drawn later on";
  EXPECT_EQ(undrawn, early);
  EXPECT_EQ(undrawn, late);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawOnDemandRunTest,
                         ::testing::Values(SceneCase{"MainMenu", "MainMenu"}, SceneCase{"Level", "GameScene"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
