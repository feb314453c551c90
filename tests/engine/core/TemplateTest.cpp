/*
 * Checks how templates are loaded, copied, varied and rejected. Load fetches a template from the
 * fixture assets, and Instantiate makes live copies from its prototype tree, which stays inactive
 * itself. Several tests compare addresses rather than values, because a reference still aimed at
 * the prototype would otherwise look correct. The error table looks for fragments of load
 * messages, and the rules for asset names are tested last, without an engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Stores what is visible at the moment of Awake, so a test can check afterwards that the copy was
// already placed and its children were in reach.
struct Probe : engine::Component {
  TUMBLE_COMPONENT(Probe)
  glm::vec3 seen{0};
  bool childFound = false;
  void Awake() override {
    seen = transform().position();
    childFound = gameObject().GetComponentInChildren<Recorder>() != nullptr;
  }
};

class TemplateTest : public EngineTest {
 protected:
  TemplateTest() { UseFixtureAssets(); }
  // A failed load is recorded as a test failure but does not stop the test; the caller gets an
  // empty asset and must assert on it before dereferencing.
  engine::Asset<engine::Template> Load(const std::string& name) {
    auto t = engine.assets().Load<engine::Template>(name);
    // The condition is tested again so that error() is asked for only when there is an error.
    EXPECT_TRUE(t.ok()) << (t.ok() ? "" : t.error());
    return t.ok() ? t.value() : engine::Asset<engine::Template>{};
  }
};

TEST_F(TemplateTest, CopiesPointTheirInternalReferencesAtTheCopies) {
  auto pair = Load("templates/pair");
  ASSERT_TRUE(pair);
  GameObject* a = engine::Instantiate(*pair);
  // The glm quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation. A second copy at
  // another position shows that two copies do not share references or placement.
  GameObject* b = engine::Instantiate(*pair, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  auto* ra = a->GetComponent<Recorder>();
  auto* rb = b->GetComponent<Recorder>();
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(ra->counter, 3);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(ra->other.get(), &a->transform().Find("Child")->gameObject());
  EXPECT_EQ(rb->other.get(), &b->transform().Find("Child")->gameObject());
  // Find follows a slash-separated path below the transform. It also reaches Grandchild, whose own
  // active flag is off.
  EXPECT_EQ(rb->otherRecorder.get(), b->transform().Find("Child/Grandchild")->gameObject().GetComponent<Recorder>());
  EXPECT_FALSE(b->transform().Find("Child/Grandchild")->gameObject().activeSelf()) << "active flags are copied";
  EXPECT_FLOAT_EQ(b->transform().position().x, 5.0f);
  // The prototype itself never awakes and is untouched by the copies.
  EXPECT_EQ(pair->root().GetComponent<Recorder>()->other.get(), &pair->root().transform().Find("Child")->gameObject());
  // Copies awake while the prototype stays inactive, so a template never takes part in a scene
  // itself.
  EXPECT_FALSE(pair->root().activeInHierarchy());
}

TEST_F(TemplateTest, CopiesAwakeWithTheirPositionAlreadySetAndEveryObjectActive) {
  // Built inactive so that the tree is complete before it is copied.
  GameObject* original = scene().CreateObjectInactive("Original");
  original->AddComponent<Probe>();
  GameObject* child = scene().CreateObject("Child", &original->transform());
  child->AddComponent<Recorder>();
  // Active flags are copied along with the object, so the original's must be on for the copy to
  // awake inside Instantiate.
  original->SetActiveSilently(true);
  GameObject* copy = engine::Instantiate(*original, glm::vec3(0, 7, 0), glm::quat(1, 0, 0, 0));
  // The field starts at 0, so 7 proves both that Awake ran and that the position had been set
  // before it.
  EXPECT_FLOAT_EQ(copy->GetComponent<Probe>()->seen.y, 7.0f);
  EXPECT_TRUE(copy->GetComponent<Probe>()->childFound);
}

TEST_F(TemplateTest, TemplateInstancesOverrideSettingsAndAddChildren) {
  auto wrapped = Load("templates/wrapped");
  ASSERT_TRUE(wrapped);
  GameObject& root = wrapped->root();
  EXPECT_EQ(root.name(), "Wrapped");
  // An override that names a component type already present edits that component. Adding a second
  // one would leave GetComponent's answer dependent on order.
  EXPECT_EQ(root.GetComponents<Recorder>().size(), 1u) << "a named component type changes the existing one";
  EXPECT_EQ(root.GetComponent<Recorder>()->counter, 9);
  EXPECT_EQ(root.GetComponent<Recorder>()->label, "root");
  EXPECT_NE(root.transform().Find("Extra"), nullptr);
  // The inherited reference points at the Child of this variant's own tree, so building on another
  // template must remap it.
  EXPECT_EQ(root.GetComponent<Recorder>()->other.get(), &root.transform().Find("Child")->gameObject());
}

TEST_F(TemplateTest, AVariantDressesTheInnerObjectsItNames) {
  auto dressed = Load("templates/dressed_pair");
  ASSERT_TRUE(dressed);
  GameObject& root = dressed->root();
  ASSERT_EQ(root.transform().childCount(), 2) << "Child is changed in place, NewOne is added";
  GameObject& child = root.transform().Find("Child")->gameObject();
  EXPECT_EQ(child.tag(), "Ball");
  auto* added = child.GetComponent<Recorder>();
  ASSERT_NE(added, nullptr);
  // The component added by the variant can refer to an object that the variant did not create
  // itself.
  EXPECT_EQ(added->other.get(), &root.transform().Find("Child/Grandchild")->gameObject());
  auto* grand = root.transform().Find("Child/Grandchild")->gameObject().GetComponent<Recorder>();
  // Dressing replaces single settings: the counter changes, while the label next to it is left as
  // it was.
  EXPECT_EQ(grand->counter, 4);
  EXPECT_EQ(grand->label, "grand") << "settings it does not name stay";
  EXPECT_EQ(root.GetComponent<Recorder>()->otherRecorder.get(), grand) << "the template's own refs survive";
}

struct BadAsset {
  const char* name;
  const char* asset;
  const char* expected;  // a fragment of the error, after the file name
};

// Reuses the fixture's assets but calls the asset system directly in the test, because Load above
// would report the expected error as a failure.
class TemplateErrorTest : public TemplateTest, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(TemplateErrorTest, ErrorsNameTheFileAndTheJsonPath) {
  auto t = engine.assets().Load<engine::Template>(GetParam().asset);
  ASSERT_FALSE(t.ok());
  // Searches for a fragment, since the message can begin with a folder that depends on where the
  // tests run.
  EXPECT_NE(t.error().find(GetParam().expected), std::string::npos) << t.error();
}

// Paths in the messages count from zero: "/children/0/components/0/counter" is the counter of the
// first component of the first child. The template that refers to itself must end in an error
// rather than in endless recursion.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateErrorTest,
    ::testing::Values(BadAsset{"WrongTypeOfSetting", "templates/bad_field",
                               "bad_field.json: /children/0/components/0/counter: expected a whole number"},
                      BadAsset{"UnknownComponentType", "templates/bad_type",
                               "bad_type.json: /components/0/type: unknown component type 'NoSuchComponent'"},
                      BadAsset{"DanglingReference", "templates/dangling",
                               "dangling.json: /components/0/other: no object at reference path 'Missing/Thing'"},
                      BadAsset{"UnknownSetting", "templates/unknown_setting",
                               "/components/0/speed: unknown setting 'speed' of Recorder"},
                      BadAsset{"TemplateOfItself", "templates/loop", "refers to itself"},
                      BadAsset{"NotJson", "templates/not_json", "not_json.json: not valid JSON"},
                      BadAsset{"MissingFile", "templates/missing", "asset 'templates/missing' not found"},
                      BadAsset{"OutsideTheAssetFolders", "../outside", "invalid asset name"}),
    testing_support::ByName{});

TEST(AssetNameTest, NamesCannotLeaveTheAssetFolders) {
  // Covers the empty name, an absolute path, parent and current-folder segments, empty segments, a
  // backslash, a trailing slash and a semicolon.
  for (const char* bad : {"", "/etc/passwd", "a/../b", "..", "a//b", "a\\b", "a/", "./a", "a;b"}) {
    EXPECT_FALSE(engine::Assets::ValidName(bad)) << bad;
  }
  // Spaces, underscores, dashes and dots are allowed within a segment: "a.b-c" passes although
  // "./a" does not.
  for (const char* good : {"templates/ball", "sounds/hit 1", "records/levels/level_1", "a.b-c"}) {
    EXPECT_TRUE(engine::Assets::ValidName(good)) << good;
  }
}

}  // namespace
