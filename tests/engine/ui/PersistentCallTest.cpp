/*
 * Exercises UI calls described by a target, an operation name and at most one typed argument, from
 * loading to the click that runs them. Scene and template texts carry the word TARGET, which is
 * replaced by a reference before the text is built directly or written to a scratch folder and
 * loaded. While loading, a call is matched against the operations its target declares, and a
 * mismatch becomes an error naming the file and the path in it. A call set up in code meets that
 * match at Press, where a mismatch is a logged warning. The Listener component records what
 * arrives, so tests can compare arguments by type and value.
 */
#include "engine/ui/PersistentCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Template.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/ui/Button.h"
#include "support/CaseNames.h"

namespace ui_test {
namespace {

/// Writes down what each of its operations was given.
class Listener : public engine::Component {
  TUMBLE_COMPONENT(Listener)

 public:
  // One entry for each operation run, in order. Ping adds an entry holding std::monostate, so a
  // call without an argument still counts.
  std::vector<engine::OperationArgument> heard;
  void Ping() { heard.emplace_back(); }
  void SetLevel(int level) { heard.emplace_back(level); }
  void SetVolume(float volume) { heard.emplace_back(volume); }
  void ShowAd(const std::string& id) { heard.emplace_back(id); }
  void SetMuted(bool muted) { heard.emplace_back(muted); }
  void ReflectOperations(engine::Operations& ops) override {
    // Texts refer to the operations by these strings. Errors list them in this order, so a change
    // here needs the same change in kDeclared.
    ops("Ping", &Listener::Ping)("SetLevel", &Listener::SetLevel)("SetVolume", &Listener::SetVolume);
    ops("ShowAd", &Listener::ShowAd)("SetMuted", &Listener::SetMuted);
  }
};

// The end of a "no operation" error for a Listener: an operation without an argument stands as its
// bare name, the others with their type in brackets.
constexpr const char* kDeclared = "(it has: Ping, SetLevel(int), SetVolume(float), ShowAd(string), SetMuted(bool))";

class PersistentCallTest : public UiTest {
 protected:
  // Listener must be registered before a text naming it is built. The scratch folder is a root so
  // that templates written by a test can be loaded by name, next to the generated assets.
  PersistentCallTest() {
    engine.components().Register<Listener>();
    engine.assets().SetRoots({folder.path(), TUMBLE_GENERATED_ASSET_DIR});
  }

  /// A scene of a "Menu" with the listener and a "Button" whose click makes `call` (the text of
  /// one call, in which TARGET stands for the reference to the menu).
  static std::string SceneText(const std::string& call) {
    // The positions matter: the button is object 1 and its Button component number 0, which the
    // load error test spells out as /objects/1/components/0/onClick/0.
    return R"({"name": "Test", "objects": [
      {"name": "Menu", "components": [{"type": "Listener"}]},
      {"name": "Button", "components": [{"type": "Button", "onClick": [)" +
           With(call, R"({"$ref": "Menu"})") + "]}]}]}";
  }
  /// The same as a template: the listener on the root "Panel", the button its child.
  static std::string TemplateText(const std::string& call) {
    // An empty reference means the root of the template, here Panel, so each copy calls its own
    // root and not a shared object.
    return R"({"name": "Panel", "components": [{"type": "Listener"}], "children": [
      {"name": "Button", "components": [{"type": "Button", "onClick": [)" +
           With(call, R"({"$ref": ""})") + "]}]}]}";
  }
  // Replaces the first TARGET, six characters long, and returns a text without one unchanged. It
  // serves the expected errors too: "on TARGET HAS" with "Menu" becomes "on Menu HAS".
  static std::string With(std::string call, const std::string& target) {
    const std::size_t at = call.find("TARGET");
    if (at != std::string::npos) call.replace(at, 6, target);
    return call;
  }

  /// Builds the scene text into the active scene as the scene file "scenes/Test.json" would be;
  /// "" when it loads, else the error text.
  std::string BuildScene(const std::string& text) {
    // The text comes from memory; the file name passed here is what errors begin with. Text that
    // is not valid JSON makes parse throw, so it does not end up in ErrorText.
    engine::SceneBuilder builder(engine.assets(), engine.components(), "scenes/Test.json");
    builder.BuildScene(nlohmann::json::parse(text), scene());
    return builder.ErrorText();
  }
  /// Loads the template text written as "<name>.json".
  engine::Result<engine::Asset<engine::Template>> LoadTemplate(const std::string& text,
                                                               const std::string& name = "templates/panel") {
    // The file is written with its extension but loaded without it, relative to the scratch folder
    // set as a root.
    engine::testing::ScratchFolder::Write(folder / (name + ".json"), text);
    return engine.assets().Load<engine::Template>(name);
  }

  // Googletest makes a new fixture for each test, so templates written by one test do not share a
  // folder object with another.
  engine::testing::ScratchFolder folder;
};

// The expected argument carries its type as well as its value: 2 and 2.0f are different
// alternatives and do not compare equal.
struct ArgumentCase {
  const char* name;
  const char* call;
  engine::OperationArgument expected;
};

// Googletest finds this overload through the namespace of the argument, so it must stay in the one
// that holds ArgumentCase. It makes a failure print the case name instead of raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class PersistentCallArguments : public PersistentCallTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(PersistentCallArguments, AClickHandsTheOperationTheValueWrittenInTheScene) {
  const ArgumentCase& c = GetParam();
  ASSERT_EQ(BuildScene(SceneText(c.call)), "");
  // Capturing starts after the scene is built, so the warnings compared below come from the click
  // alone.
  engine::LogCapture log;
  scene().Find("Button")->GetComponent<engine::Button>()->Press();
  const auto& heard = scene().Find("Menu")->GetComponent<Listener>()->heard;
  // Fatal because the next line reads heard[0], which does not exist if the click reached nothing.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], c.expected);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{});
}

// The less obvious cases: 2 written under "float" must arrive as 2.0f and not as an int, and false
// must arrive as a bool argument, not as no argument.
INSTANTIATE_TEST_SUITE_P(
    Table, PersistentCallArguments,
    ::testing::Values(ArgumentCase{"no argument", R"({"target": TARGET, "method": "Ping"})", std::monostate{}},
                      ArgumentCase{"int", R"({"target": TARGET, "method": "SetLevel", "int": -7})", -7},
                      ArgumentCase{"float", R"({"target": TARGET, "method": "SetVolume", "float": 0.25})", 0.25f},
                      ArgumentCase{"whole number for a float",
                                   R"({"target": TARGET, "method": "SetVolume", "float": 2})", 2.0f},
                      ArgumentCase{"string", R"({"target": TARGET, "method": "ShowAd", "string": "reward_video"})",
                                   std::string("reward_video")},
                      ArgumentCase{"bool", R"({"target": TARGET, "method": "SetMuted", "bool": false})", false}),
    testing_support::ByName{});

// Selects how a case is loaded, and with that the start of the expected path and the name of the
// target.
enum class Document { Scene, Template };

struct LoadErrorCase {
  const char* name;
  Document document;
  const char* call;
  /// After "file: /path/to/the/call"; TARGET stands for the target's path, HAS for what it has.
  const char* error;
};

void PrintTo(const LoadErrorCase& c, std::ostream* os) { *os << c.name; }

class PersistentCallLoadErrors : public PersistentCallTest, public ::testing::WithParamInterface<LoadErrorCase> {};

// The expected error is put together from the place, the case's own ending and the declared list.
// The first case gives "scenes/Test.json: /objects/1/components/0/onClick/0: no operation "Pnig"
// taking no argument on Menu", followed by kDeclared.
TEST_P(PersistentCallLoadErrors, FailTheLoadNamingTheFileAndTheCall) {
  const LoadErrorCase& c = GetParam();
  std::string error;
  std::string where;
  if (c.document == Document::Scene) {
    error = BuildScene(SceneText(c.call));
    where = "scenes/Test.json: /objects/1/components/0/onClick/0";
  } else {
    // A template comes from a real file, so its error starts with the full scratch path, while a
    // scene's starts with the name handed to the builder.
    auto loaded = LoadTemplate(TemplateText(c.call));
    ASSERT_FALSE(loaded.ok());
    error = loaded.error();
    where = (folder / "templates/panel.json").string() + ": /children/0/components/0/onClick/0";
  }
  std::string expected = where + With(c.error, c.document == Document::Scene ? "Menu" : "Panel");
  // Endings about a single key, such as "/int: expected a whole number", contain no HAS and stay
  // as they are.
  if (const std::size_t at = expected.find("HAS"); at != std::string::npos) expected.replace(at, 3, kDeclared);
  EXPECT_EQ(error, expected);
}

// Endings that start with a colon concern the call as a whole: name and argument type are matched
// together, so a string for SetLevel reads as no such operation taking a string. Those that start
// with a slash extend the path to the key at fault, as in onClick/0/int.
INSTANTIATE_TEST_SUITE_P(
    Table, PersistentCallLoadErrors,
    ::testing::Values(
        LoadErrorCase{"misspelt operation in a scene", Document::Scene, R"({"target": TARGET, "method": "Pnig"})",
                      R"(: no operation "Pnig" taking no argument on TARGET HAS)"},
        LoadErrorCase{"misspelt operation in a template", Document::Template,
                      R"({"target": TARGET, "method": "ShowAds", "string": "x"})",
                      R"(: no operation "ShowAds" taking a string on TARGET HAS)"},
        LoadErrorCase{"wrong argument type in a scene", Document::Scene,
                      R"({"target": TARGET, "method": "SetLevel", "string": "1"})",
                      R"(: no operation "SetLevel" taking a string on TARGET HAS)"},
        LoadErrorCase{"wrong argument type in a template", Document::Template,
                      R"({"target": TARGET, "method": "SetMuted", "int": 1})",
                      R"(: no operation "SetMuted" taking an int on TARGET HAS)"},
        LoadErrorCase{"missing argument", Document::Scene, R"({"target": TARGET, "method": "SetVolume"})",
                      R"(: no operation "SetVolume" taking no argument on TARGET HAS)"},
        LoadErrorCase{"argument for an operation of none", Document::Template,
                      R"({"target": TARGET, "method": "Ping", "bool": true})",
                      R"(: no operation "Ping" taking a bool on TARGET HAS)"},
        LoadErrorCase{"text for an int", Document::Scene, R"({"target": TARGET, "method": "SetLevel", "int": "2"})",
                      "/int: expected a whole number from -2147483648 to 2147483647, got a text '2'"},
        LoadErrorCase{"fraction for an int", Document::Template,
                      R"({"target": TARGET, "method": "SetLevel", "int": 1.5})",
                      "/int: expected a whole number from -2147483648 to 2147483647, got a number 1.5"},
        LoadErrorCase{"number for a bool", Document::Scene, R"({"target": TARGET, "method": "SetMuted", "bool": 0})",
                      "/bool: expected true or false, got a number 0"},
        LoadErrorCase{"two arguments", Document::Scene,
                      R"({"target": TARGET, "method": "SetLevel", "float": 1, "int": 1})",
                      "/int: a call takes one argument, but it has both \"float\" and \"int\""},
        LoadErrorCase{"unknown key", Document::Template, R"({"target": TARGET, "method": "Ping", "args": [1]})",
                      "/args: unknown key 'args' of a call (target, method, and one of int, float, string, bool)"}),
    testing_support::ByName{});

// Follows one call through a template, a copy of it, and a scene where the second of two copies
// rewrites it, then does the same for a template that fails to load. Besides the wording, it
// checks how often an error is reported.
TEST_F(PersistentCallTest, ATemplatesCallsAreCheckedWhenItLoadsAndAVariantsWhereItRewritesThem) {
  auto panel = LoadTemplate(TemplateText(R"({"target": TARGET, "method": "SetLevel", "int": 3})"));
  ASSERT_TRUE(panel.ok()) << panel.error();
  // A copy calls its own root, with the argument the template gave.
  engine::GameObject* copy = engine::Instantiate(*panel.value());
  copy->transform().Find("Button")->gameObject().GetComponent<engine::Button>()->Press();
  EXPECT_EQ(copy->GetComponent<Listener>()->heard, std::vector<engine::OperationArgument>{3});
  // Two copies: the first as it is, the second rewriting its button's call with a misspelling.
  const std::string error = BuildScene(R"({"name": "Test", "objects": [
    {"$template": "templates/panel", "name": "First"},
    {"$template": "templates/panel", "name": "Second", "children": [
      {"name": "Button", "components": [{"type": "Button", "onClick": [
        {"target": {"$ref": "Second"}, "method": "SetLevl", "int": 4}]}]}]}]})");
  // Object 1 is the second copy, and the target is reported under its new name, Second. Comparing
  // the whole text means that one more error line from either copy would fail the test.
  EXPECT_EQ(error, std::string("scenes/Test.json: /objects/1/children/0/components/0/onClick/0: no operation "
                               "\"SetLevl\" taking an int on Second ") +
                       kDeclared)
      << "one line: the template's own call is not checked again in either copy";

  // A template whose call is wrong does not load, and a scene copying it says so once.
  ASSERT_FALSE(LoadTemplate(TemplateText(R"({"target": TARGET, "method": "SetLevel"})"), "templates/broken").ok());
  const std::string copied = BuildScene(R"({"name": "Test", "objects": [{"$template": "templates/broken"}]})");
  const std::string expected = "templates/broken.json: /children/0/components/0/onClick/0: no operation \"SetLevel\"";
  // Must be fatal: if nothing were found, adding 1 to npos below would wrap to 0 and the second
  // search would start from the beginning.
  ASSERT_NE(copied.find(expected), std::string::npos) << copied;
  // Searching from one character past the first hit finds a repeat if there is one.
  EXPECT_EQ(copied.find(expected, copied.find(expected) + 1), std::string::npos) << copied;
}

// A null target and a missing one are treated alike. With no target there are no operations to
// match, so names that nothing declares still load, and the click must leave the log empty.
TEST_F(PersistentCallTest, ACallWithoutATargetLoadsAndDoesNothing) {
  ASSERT_EQ(BuildScene(R"({"name": "Test", "objects": [
    {"name": "Button", "components": [{"type": "Button", "onClick": [
      {"target": null, "method": "Anything"}, {"method": "Else", "int": 1}]}]}]})"),
            "");
  engine::LogCapture log;
  scene().Find("Button")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(log.Texts(), std::vector<std::string>{});
}

TEST_F(PersistentCallTest, ACallMadeInCodeThatNoComponentTakesIsAWarningAtTheClick) {
  engine::GameObject* menu = scene().CreateObject("Menu");
  Listener* listener = menu->AddComponent<Listener>();
  auto* button = scene().CreateObject("Button")->AddComponent<engine::Button>();
  // An unknown name, a known name with the wrong type and a correct call, in that order. The
  // string "2" is not converted to an int, and the third call must still run after two that
  // failed.
  button->onClickCalls = {{menu, "Pnig", {}}, {menu, "SetLevel", std::string("2")}, {menu, "SetLevel", 2}};
  engine::LogCapture log;
  button->Press();
  // The extra brackets keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
            (std::vector<std::string>{"No operation Pnig on Menu", "No operation SetLevel on Menu"}));
  EXPECT_EQ(listener->heard, std::vector<engine::OperationArgument>{2});
}

}  // namespace
}  // namespace ui_test
