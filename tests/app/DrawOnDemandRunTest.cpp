// A headless run starts video and sets drawing up only when a frame is drawn, and what it draws
// then is what a run that drew from the start shows.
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

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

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
};

TEST_P(DrawOnDemandRunTest, LateFirstFrameMatchesARunThatDrewFromTheStart) {
  const std::string ending = "at 1.6 tap 50% 55%\nat 2.0 quit\n";
  const nlohmann::json undrawn = PlayState(ending);
  EXPECT_EQ(Count(Log(), "Renderer set up"), 0u) << Log();
  // Video, and with it the GL driver, never started: the driver names itself when it does.
  EXPECT_EQ(Count(Log(), "Video started"), 0u) << Log();
  EXPECT_EQ(Count(Log(), "OpenGL"), 0u) << Log();

  const nlohmann::json early = PlayState("at 0.1 screenshot " + Path("early.png") + "\nat 1.5 screenshot " +
                                         Path("from_start.png") + "\n" + ending);
  const nlohmann::json late = PlayState("at 1.5 screenshot " + Path("late.png") + "\n" + ending);
  EXPECT_EQ(Count(Log(), "Video started for the first drawn frame"), 1u) << Log();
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

class StoredQualityRunTest : public testing_support::ProgramRunTest {};

// A headless run takes the level of a machine without a GPU only when nothing was chosen: a level
// picked in the settings is what later runs play at, whether they draw or not.
TEST_F(StoredQualityRunTest, AStoredChoiceWinsWithAndWithoutPictures) {
  EXPECT_EQ(Play("at 0.5 quit\n", "", "MainMenu")["quality"]["name"], "Medium") << Log();
  Play(
      "at 1 press HUD/TopBar/Settings\n"
      "at 1.5 press Managers/Settings/Panel/Window/Rows/Quality/Dropdown\n"
      "at 2 press Managers/Settings/DropdownList/Content/Item_2\n"
      "at 2.1 quit\n");
  EXPECT_EQ(Play("at 0.5 quit\n", "", "MainMenu")["quality"]["name"], "High") << Log();
  EXPECT_EQ(Count(Log(), "Video started"), 0u) << Log();
  EXPECT_EQ(Play("at 0.2 screenshot " + Path("shot.png") + "\nat 0.5 quit\n", "", "MainMenu")["quality"]["name"],
            "High")
      << Log();
  EXPECT_EQ(Count(Log(), "Video started"), 1u) << Log();
}

}  // namespace
