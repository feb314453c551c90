// A child entry of a variant that names a template of its own: that template dresses the child
// the variant changes, so parts that share settings write them once.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/platform/ScratchFolder.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Writes small JSON templates into a scratch folder and loads them from there. "body" supplies the
// object to be changed and "part" the settings that dress it.
class TemplateDressTest : public EngineTest {
 protected:
  TemplateDressTest() {
    // Points the asset system at the scratch folder, so a name such as "templates/body" resolves
    // to a file written by these tests.
    engine.assets().SetRoots({folder.path().string()});
    // Arm starts with a tag, a label and a counter that differ from those in the other templates,
    // so each final value shows which layer it came from. Leg starts without a Recorder, to cover
    // the case where one must be added.
    Write("templates/body", R"({ "name": "Body", "children": [
      { "name": "Arm", "tag": "Ball", "components": [ { "type": "Recorder", "label": "arm", "counter": 1 } ] },
      { "name": "Leg" } ] })");
    Write("templates/part", R"({ "name": "Part", "tag": "Player", "layer": "Ignore Raycast",
      "components": [ { "type": "Recorder", "counter": 7, "other": { "$ref": "" } } ] })");
  }
  // Takes the same name that Load does, without the extension, and appends ".json" itself.
  void Write(const std::string& name, const char* text) {
    engine::testing::ScratchFolder::Write(folder / (name + ".json"), text);
  }
  // Hands back the whole result instead of asserting, because the error cases need to look at the
  // failure.
  engine::Result<engine::Asset<engine::Template>> Load(const std::string& name) {
    return engine.assets().Load<engine::Template>(name);
  }
  engine::testing::ScratchFolder folder;
};

TEST_F(TemplateDressTest, ItsTagLayerAndComponentsComeFirstAndTheEntryHasTheLastWord) {
  // Settings apply in three layers: body, then part, then the entry itself. For Arm the counter
  // goes from 1 to 7 through part, which names no label, so "arm" lasts until the entry makes it
  // "left". For Leg, part sets the layer to "Ignore Raycast" and the entry then replaces it with
  // "Water".
  Write("templates/dressed", R"({ "$template": "templates/body", "children": [
    { "name": "Arm", "$template": "templates/part", "components": [ { "type": "Recorder", "label": "left" } ] },
    { "name": "Leg", "$template": "templates/part", "layer": "Water" } ] })");
  auto dressed = Load("templates/dressed");
  ASSERT_TRUE(dressed.ok()) << dressed.error();
  GameObject& root = dressed.value()->root();
  ASSERT_EQ(root.transform().childCount(), 2) << "dressing changes the parts in place, it adds none";

  GameObject& arm = root.transform().Find("Arm")->gameObject();
  EXPECT_EQ(arm.name(), "Arm");
  EXPECT_EQ(arm.tag(), "Player");
  // Layer 2 is the "Ignore Raycast" that part names; Arm's entry gives no layer of its own.
  EXPECT_EQ(arm.layer(), 2);
  ASSERT_EQ(arm.GetComponents<Recorder>().size(), 1u) << "the part's recorder is dressed, not doubled";
  const Recorder* armRecorder = arm.GetComponent<Recorder>();
  EXPECT_EQ(armRecorder->counter, 7);
  EXPECT_EQ(armRecorder->label, "left");
  // The reference was written relative to part's root. It has to be resolved again against the
  // dressed object, or it would point into another template's tree.
  EXPECT_EQ(armRecorder->other.get(), &arm) << "a reference to the dressing template's root is to the part";

  GameObject& leg = root.transform().Find("Leg")->gameObject();
  EXPECT_EQ(leg.layer(), 4) << "the entry's own layer wins";
  ASSERT_EQ(leg.GetComponents<Recorder>().size(), 1u) << "a type the part lacks is added";
  EXPECT_EQ(leg.GetComponent<Recorder>()->counter, 7);
  EXPECT_EQ(leg.GetComponent<Recorder>()->other.get(), &leg);
}

TEST_F(TemplateDressTest, AnEntryThatMatchesNoPartStillAddsACopyOfTheTemplate) {
  // Body has no child called "Tail", so the entry adds one and the count goes from 2 to 3. The new
  // child takes the entry's name rather than "Part", which is why Find("Tail") succeeds.
  Write("templates/grown", R"({ "$template": "templates/body", "children": [
    { "name": "Tail", "$template": "templates/part" } ] })");
  auto grown = Load("templates/grown");
  ASSERT_TRUE(grown.ok()) << grown.error();
  ASSERT_EQ(grown.value()->root().transform().childCount(), 3);
  GameObject& tail = grown.value()->root().transform().Find("Tail")->gameObject();
  EXPECT_EQ(tail.tag(), "Player");
  EXPECT_EQ(tail.GetComponent<Recorder>()->other.get(), &tail);
}

struct DressError {
  const char* name;
  const char* dressing;  ///< the template the entry for "Arm" names
  const char* message;   ///< what the load says at that name
};

// Prints just the case name when GoogleTest shows the parameter.
void PrintTo(const DressError& c, std::ostream* os) { *os << c.name; }

class TemplateDressErrorTest : public TemplateDressTest, public ::testing::WithParamInterface<DressError> {};

TEST_P(TemplateDressErrorTest, IsAnErrorAtTheTemplateName) {
  // The text is assembled because the template name varies by case. The temporary string behind
  // c_str() lives until the end of this full expression, so it is still valid during Write.
  Write("templates/bad",
        (std::string(R"({ "$template": "templates/body", "children": [ { "name": "Arm", "$template": ")") +
         GetParam().dressing + R"(" } ] })")
            .c_str());
  auto bad = Load("templates/bad");
  ASSERT_FALSE(bad.ok());
  // Compares the whole message: the file, the JSON path to the "$template" key of the first child
  // entry, and the reason.
  EXPECT_EQ(bad.error(), (folder / "templates/bad.json").string() + ": /children/0/$template: " + GetParam().message);
}

// The first case uses body to dress its own Arm; it exists, but its two children rule it out. The
// second names a file that was never written.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateDressErrorTest,
    ::testing::Values(DressError{"TemplateWithChildren", "templates/body",
                                 "template 'templates/body' has children, so it cannot dress an object that exists"},
                      DressError{"MissingTemplate", "templates/nothing", "asset 'templates/nothing' not found"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
