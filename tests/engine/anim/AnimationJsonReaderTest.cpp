/*
 * Pins down what the reader accepts and the exact words it refuses with. Two tables of broken
 * texts, one for clips and one for state machines, each feed a parameterized test that compares
 * the whole error message; a last test reads a valid clip and looks into the result. A message
 * line is made of the file, the JSON path of the setting and the reason, and a text with several
 * errors yields several lines. The texts must be well-formed JSON, since json::parse throws on bad
 * syntax before the reader is reached.
 */
#include "engine/anim/AnimationJsonReader.h"

#include <gtest/gtest.h>

#include <ostream>

#include <nlohmann/json.hpp>

#include "support/CaseNames.h"

namespace engine {
namespace {

using nlohmann::json;

// One broken text and its full message. Both tables use it, so expected must begin with the file
// name its test passes in: anim/clips/x.json for clips, anim/m.json for machines.
struct ErrorCase {
  const char* name;
  const char* text;
  const char* expected;
};

// GoogleTest finds this by argument type and prints the JSON text for a failing case, where it
// would otherwise show the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }

class BadClip : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(BadClip, IsRefusedWithTheFileAndPath) {
  const auto result = AnimationJsonReader::ReadClip(json::parse(GetParam().text), "anim/clips/x", "anim/clips/x.json");
  ASSERT_FALSE(result.ok());
  // The whole string is compared, so the order of the messages and the breaks between them count
  // too.
  EXPECT_EQ(result.error(), GetParam().expected);
}

// List positions in a path count from 0: /tracks/0/keys/1/time is the second key of the first
// track, refused because its time 0 equals the one before. Misspelt settings are reported before
// bad values: EveryErrorOfTheClip writes length first, yet the message for lenght leads. Reading
// goes on past an error, so EmptyNameInPath reports the path and also the number 1 given for a
// flag. LoopWithoutLength has neither a length nor keys, which leaves nothing to loop over.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadClip,
    ::testing::Values(
        ErrorCase{"NotAnObject", R"([])", "anim/clips/x.json: /: expected an object, got a list"},
        ErrorCase{"MisspeltField", R"({"lenght": 1})",
                  "anim/clips/x.json: /lenght: unknown setting 'lenght' of a clip"},
        ErrorCase{"NegativeLength", R"({"length": -1})",
                  "anim/clips/x.json: /length: expected a number, 0 or more, got a number -1"},
        ErrorCase{
            "LoopWithoutLength", R"({"loop": true})",
            "anim/clips/x.json: /loop: a looping clip needs a length above 0 (set \"length\" or add keys after 0)"},
        ErrorCase{"RotationOfTwoNumbers",
                  R"({"tracks": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0]}]}]})",
                  "anim/clips/x.json: /tracks/0/keys/0/value: expected a list of 3 numbers, got a list"},
        ErrorCase{"PropertyWithoutField", R"({"tracks": [{"property": "Image", "keys": [{"time": 0, "value": 1}]}]})",
                  "anim/clips/x.json: /tracks/0/property: expected localPosition, localRotation, localScale, active "
                  "or \"ComponentType.property\" (e.g. \"Image.color.a\"), got a text 'Image'"},
        ErrorCase{"EveryErrorOfTheClip",
                  R"({"length": -1, "lenght": 1, "tracks": [{"property": "Image", "keys": [{"time": 0, "value": 1}]},
                                                             {"property": "active", "keys": [{"time": 0, "value": 1}]}],
                      "events": [{"time": 0, "operation": ""}]})",
                  "anim/clips/x.json: /lenght: unknown setting 'lenght' of a clip\n"
                  "anim/clips/x.json: /length: expected a number, 0 or more, got a number -1\n"
                  "anim/clips/x.json: /tracks/0/property: expected localPosition, localRotation, localScale, active "
                  "or \"ComponentType.property\" (e.g. \"Image.color.a\"), got a text 'Image'\n"
                  "anim/clips/x.json: /tracks/1/keys/0/value: expected true or false, got a number 1\n"
                  "anim/clips/x.json: /events/0/operation: an event needs the name of an operation"},
        ErrorCase{"KeyTimesNotIncreasing",
                  R"({"tracks": [{"property": "Image.fillAmount", "keys": [{"time": 0, "value": 1},
                                                                         {"time": 0, "value": 0}]}]})",
                  "anim/clips/x.json: /tracks/0/keys/1/time: key times must increase from key to key"},
        ErrorCase{"TrackWithoutKeys", R"({"tracks": [{"property": "active", "keys": []}]})",
                  "anim/clips/x.json: /tracks/0/keys: a track needs at least one key"},
        ErrorCase{"SmoothFlag", R"({"tracks": [{"property": "active", "interpolation": "smooth",
                                  "keys": [{"time": 0, "value": true}]}]})",
                  "anim/clips/x.json: /tracks/0/interpolation: a flag can only step between keys: leave "
                  "interpolation out or write \"step\""},
        ErrorCase{"EmptyNameInPath",
                  R"({"tracks": [{"path": "A//B", "property": "active", "keys": [{"time": 0, "value": 1}]}]})",
                  "anim/clips/x.json: /tracks/0/path: expected names separated by single '/', e.g. "
                  "\"BodyDown/BodyTop\", got a text 'A//B'\n"
                  "anim/clips/x.json: /tracks/0/keys/0/value: expected true or false, got a number 1"},
        ErrorCase{"FlagGivenANumber", R"({"tracks": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})",
                  "anim/clips/x.json: /tracks/0/keys/0/value: expected true or false, got a number 1"},
        ErrorCase{"SecondTrackForAProperty",
                  R"({"tracks": [{"path": "Head", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
                                 {"path": "Head", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})",
                  "anim/clips/x.json: /tracks/1/property: a second track for the same property of the same object"},
        ErrorCase{"EventAfterTheEnd", R"({"length": 1, "events": [{"time": 1.5, "operation": "Late"}]})",
                  "anim/clips/x.json: /events/0/time: lies after the clip's length 1"},
        ErrorCase{"EventWithoutOperation", R"({"events": [{"time": 0, "operation": ""}]})",
                  "anim/clips/x.json: /events/0/operation: an event needs the name of an operation"}),
    testing_support::ByName{});

// Uses the same case type as BadClip but is a suite of its own, because a machine is read with a
// resolver for the clips its states name.
class BadMachine : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(BadMachine, IsRefusedWithTheFileAndPath) {
  // Takes the place of the asset store when a state gives its clip by name. One name yields an
  // empty clip, any other the same error, which the reader puts behind the state's path and the
  // clip's name, as UnknownClip expects.
  const AnimationJsonReader::ClipResolver clips = [](std::string_view name) -> Result<std::shared_ptr<AnimationClip>> {
    if (name == "anim/clips/known") return std::make_shared<AnimationClip>(AnimationClip::Settings{});
    return Error{"anim/clips/unknown.json: no such file"};
  };
  const auto result =
      AnimationJsonReader::ReadStateMachine(json::parse(GetParam().text), "anim/m", "anim/m.json", clips);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), GetParam().expected);
}

// Errors in an inline clip carry on the machine's path: BrokenInlineClip is reported at
// /states/0/clip/tracks/0/keys. A doubled name is charged to the later state, index 1. The
// transitions to or from unknown states have an exitTime, so that a missing condition adds no
// second error. What a condition needs depends on its parameter: a bool must have equals, a
// trigger refuses it. In EveryErrorOfTheMachine the messages follow states, defaultState and
// transitions, and the unknown start C is still reported although the states already had errors.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMachine,
    ::testing::Values(
        ErrorCase{"MissingStates", R"({})", "anim/m.json: /: missing setting 'states'"},
        ErrorCase{"EmptyStates", R"({"states": []})", "anim/m.json: /states: a state machine needs at least one state"},
        ErrorCase{"DuplicateState", R"({"states": [{"name": "A"}, {"name": "A"}]})",
                  "anim/m.json: /states/1/name: a second state named \"A\""},
        ErrorCase{"UnknownClip", R"({"states": [{"name": "A", "clip": "anim/clips/unknown"}]})",
                  "anim/m.json: /states/0/clip: clip \"anim/clips/unknown\": anim/clips/unknown.json: no such file"},
        ErrorCase{"BrokenInlineClip",
                  R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [{"property": "x.y", "keys": 1}]}}]})",
                  "anim/m.json: /states/0/clip/tracks/0/keys: expected a list, got a number 1"},
        ErrorCase{"NegativeSpeed", R"({"states": [{"name": "A", "speed": -2}]})",
                  "anim/m.json: /states/0/speed: expected a number, 0 or more, got a number -2"},
        ErrorCase{"UnknownDefaultState", R"({"states": [{"name": "A"}], "defaultState": "B"})",
                  "anim/m.json: /defaultState: expected the name of a state, got a text 'B'"},
        ErrorCase{"IntParameter", R"({"parameters": [{"name": "Hit", "type": "int"}], "states": [{"name": "A"}]})",
                  "anim/m.json: /parameters/0/type: expected \"trigger\" or \"bool\", got a text 'int'"},
        ErrorCase{"TriggerWithDefault",
                  R"({"parameters": [{"name": "Hit", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
                  "anim/m.json: /parameters/0/default: a trigger has no default: it starts unset"},
        ErrorCase{"TransitionToUnknownState",
                  R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
                  "anim/m.json: /transitions/0/to: expected the name of a state, got a text 'B'"},
        ErrorCase{
            "TransitionWithoutCondition",
            R"({"states": [{"name": "A", "clip": "anim/clips/known"}], "transitions": [{"from": "*", "to": "A"}]})",
            "anim/m.json: /transitions/0: a transition needs a condition or an exit time, or it is taken "
            "at once in every frame"},
        ErrorCase{
            "UnknownConditionParameter", R"({"states": [{"name": "A"}],
                      "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Hit"}]}]})",
            "anim/m.json: /transitions/0/conditions/0/parameter: expected the name of a parameter, got a text 'Hit'"},
        ErrorCase{"EveryErrorOfTheMachine",
                  R"({"states": [{"name": "A", "speed": -2}, {"name": "A"}], "defaultState": "B",
                      "transitions": [{"from": "C", "to": "A", "exitTime": 1}]})",
                  "anim/m.json: /states/0/speed: expected a number, 0 or more, got a number -2\n"
                  "anim/m.json: /states/1/name: a second state named \"A\"\n"
                  "anim/m.json: /defaultState: expected the name of a state, got a text 'B'\n"
                  "anim/m.json: /transitions/0/from: expected the name of a state, got a text 'C'"},
        ErrorCase{"BoolConditionWithoutValue",
                  R"({"parameters": [{"name": "On", "type": "bool"}], "states": [{"name": "A"}],
                      "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "On"}]}]})",
                  "anim/m.json: /transitions/0/conditions/0: missing setting 'equals'"},
        ErrorCase{"TriggerConditionWithValue",
                  R"({"parameters": [{"name": "Hit", "type": "trigger"}], "states": [{"name": "A"}],
                      "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Hit", "equals": true}]}]})",
                  "anim/m.json: /transitions/0/conditions/0/equals: \"Hit\" is a trigger: the condition is that it "
                  "is set"}),
    testing_support::ByName{});

// Four tracks cover a rotation, a position, a flag and a single number. The text gives no length
// and lists its events out of order, so the finished clip shows whether both were worked out.
TEST(AnimationJsonReader, ReadsAClipWithEveryKindOfTrack) {
  const auto clip = AnimationJsonReader::ReadClip(json::parse(R"({
    "loop": true, "additive": true,
    "tracks": [
      {"path": "BodyDown/BodyTop", "property": "localRotation", "interpolation": "smooth",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]},
      {"property": "localPosition", "keys": [{"time": 0, "value": [1, 2, 3]}]},
      {"path": "Screen", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 1, "value": true}]},
      {"property": "Image.color.a", "interpolation": "step", "keys": [{"time": 0.5, "value": 0.25}]}
    ],
    "events": [{"time": 1.5, "operation": "Late"}, {"time": 0.5, "operation": "Early"}]
  })"),
                                                  "anim/clips/all", "anim/clips/all.json");
  // Ends the test on failure, since the next line dereferences the result and then the pointer in
  // it.
  ASSERT_TRUE(clip.ok()) << clip.error();
  const AnimationClip& c = **clip;
  EXPECT_EQ(c.name(), "anim/clips/all");
  EXPECT_TRUE(c.loop());
  EXPECT_TRUE(c.additive());
  // Not set in the text: the last key lies at 2 and the last event at 1.5, so the clip is 2 s
  // long.
  EXPECT_FLOAT_EQ(c.length(), 2.0f);
  ASSERT_EQ(c.tracks().size(), 4u);
  EXPECT_EQ(c.tracks()[0].target().path, "BodyDown/BodyTop");
  EXPECT_EQ(c.tracks()[0].interpolation(), Interpolation::Smooth);
  // The keys are written as three angles in degrees but sampled as a quaternion; std::get throws
  // if the track yields another type. Time 2 is the last key, where smoothing no longer matters,
  // so the full 90 degrees about y are expected.
  const glm::quat turned = std::get<glm::quat>(c.tracks()[0].Sample(2.0f));
  EXPECT_NEAR(glm::degrees(glm::angle(turned)), 90.0f, 1e-3f);
  EXPECT_NEAR(glm::axis(turned).y, 1.0f, 1e-5f);
  // The property text is split at its first dot, so Image.color.a yields the component Image and
  // the property color.a.
  EXPECT_EQ(c.tracks()[3].target().componentType, "Image");
  EXPECT_EQ(c.tracks()[3].target().propertyName, "color.a");
  ASSERT_EQ(c.events().size(), 2u);
  // Late at 1.5 comes first in the text, so Early at 0.5 leads only if the events were sorted.
  EXPECT_EQ(c.events()[0].operation, "Early") << "events are kept in time order";
}

}  // namespace
}  // namespace engine
