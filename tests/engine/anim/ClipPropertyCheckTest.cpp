// A clip loaded from a file may drive only the floats a component type's Reflect marks animated:
// any other "Type.property" is found when the clip loads, not when some animator binds it later.

#include <string>

#include "AnimFixture.h"
#include "engine/platform/ScratchFolder.h"

namespace anim_testing {
namespace {

// One property name that a clip must not drive, with the exact reason expected. The name also
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct PropertyCase {
  const char* name;
  const char* property;
  const char* message;  ///< what the load says at the track's property
};

void PrintTo(const PropertyCase& c, std::ostream* os) { *os << c.name; }

// AnimTest already brings the googletest base class, so only the parameter interface is added.
// TestWithParam would bring that base in a second time.
class ClipProperty : public AnimTest, public ::testing::WithParamInterface<PropertyCase> {
 protected:
  // Asset names now resolve inside the scratch folder, where each test writes its file before
  // loading it.
  ClipProperty() { engine.assets().SetRoots({folder.path().string()}); }
  // The key is well formed, which leaves the property name as the one thing to refuse.
  std::string Track() const {
    return std::string(R"({"property": ")") + GetParam().property + R"(", "keys": [{"time": 0, "value": 1}]})";
  }
  engine::testing::ScratchFolder folder;
};

TEST_P(ClipProperty, AClipFileNamingItIsRefusedAtTheTrack) {
  const auto file = folder / "anim/clips/bad.json";
  engine::testing::ScratchFolder::Write(file, R"({"length": 1, "tracks": [)" + Track() + "]}");
  const auto clip = engine.assets().Load<engine::AnimationClip>("anim/clips/bad");
  ASSERT_FALSE(clip.ok());
  // The whole text is compared: the file, the JSON path of the property, then the reason.
  EXPECT_EQ(clip.error(), file.string() + ": /tracks/0/property: " + GetParam().message);
}

TEST_P(ClipProperty, AStateMachineFileWithItInAnInlineClipIsRefusedAtTheTrack) {
  const auto file = folder / "anim/bad.json";
  engine::testing::ScratchFolder::Write(
      file, R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [)" + Track() + "]}}]}");
  const auto machine = engine.assets().Load<engine::StateMachine>("anim/bad");
  ASSERT_FALSE(machine.ok());
  // The same track now sits inside a state, so the reported path must start from the top of the
  // state machine file and not from the clip.
  EXPECT_EQ(machine.error(), file.string() + ": /states/0/clip/tracks/0/property: " + GetParam().message);
}

// The reasons list what Image can animate, in order, so giving Image another animated property
// changes three of these texts. Image.color is refused because a track drives single floats, not a
// whole colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipProperty,
    ::testing::Values(
        PropertyCase{"UnknownType", "Picture.color.a", "no component type named 'Picture'"},
        PropertyCase{"MisspeltProperty", "Image.colour.a",
                     "Image has no property 'colour.a' that a clip can drive (it has 'color.r', 'color.g', "
                     "'color.b', 'color.a', 'fillAmount')"},
        PropertyCase{"ChannelBeyondTheColour", "Image.color.x",
                     "Image has no property 'color.x' that a clip can drive (it has 'color.r', 'color.g', "
                     "'color.b', 'color.a', 'fillAmount')"},
        PropertyCase{"WholeColour", "Image.color",
                     "Image has no property 'color' that a clip can drive (it has 'color.r', 'color.g', "
                     "'color.b', 'color.a', 'fillAmount')"},
        PropertyCase{"TypeWithNothingAnimated", "Recorder.value",
                     "Recorder has no property 'value' that a clip can drive (it has none)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace anim_testing
