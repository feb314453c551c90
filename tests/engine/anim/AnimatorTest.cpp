/*
 * Runs animators inside a whole engine, frame by frame, and checks what they write to objects,
 * which operations they call and what they log. State machines come from JSON text, are attached
 * to an object and reach its children by path. A test sets parameters or switches, then calls
 * Step, whose frames last a sixtieth of a second unless told otherwise. Nothing is posed until a
 * Step, so the order of setting, stepping and checking matters in each test. The last two tests
 * build the animator from a template instead.
 */
#include "engine/anim/Animator.h"

#include <glm/gtc/quaternion.hpp>

#include "AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"

namespace anim_testing {
namespace {

using engine::Animator;
using engine::GameObject;

// A lamp that lights (its child "Bulb" grows and shows) on "On" and goes dark on "Off"; "Blink"
// loops with an event every half second.
constexpr const char* kLamp = R"({
  "parameters": [ {"name": "On", "type": "trigger"}, {"name": "Off", "type": "trigger"},
                  {"name": "Blinking", "type": "bool"} ],
  "states": [
    {"name": "Dark", "clip": {"length": 1, "loop": true, "tracks": [
       {"path": "Bulb", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
       {"path": "Bulb", "property": "active", "keys": [{"time": 0, "value": false}]},
       {"path": "Bulb", "property": "Image.color.a", "keys": [{"time": 0, "value": 0.25}]}]}},
    {"name": "Lit", "clip": {"length": 1, "tracks": [
       {"path": "Bulb", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]},
       {"path": "Bulb", "property": "active", "keys": [{"time": 0, "value": true}]},
       {"path": "Bulb", "property": "Image.color.a", "keys": [{"time": 0, "value": 1}]}]}},
    {"name": "Blink", "clip": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "operation": "Flash"}]}}
  ],
  "transitions": [
    {"from": "Dark", "to": "Lit", "conditions": [{"parameter": "On"}]},
    {"from": "Lit", "to": "Dark", "conditions": [{"parameter": "Off"}]},
    {"from": "*", "to": "Blink", "conditions": [{"parameter": "Blinking", "equals": true}]},
    {"from": "Blink", "to": "Dark", "conditions": [{"parameter": "Blinking", "equals": false}]}
  ]
})";

// Gives each test a fresh lamp with its bulb, an image whose alpha is animated, a recorder for the
// operations and an animator running kLamp. Tests that need another machine add their own objects
// beside the lamp, which goes on being stepped with them.
class AnimatorTest : public AnimTest {
 protected:
  AnimatorTest() {
    lamp = scene().CreateObject("Lamp");
    bulb = scene().CreateObject("Bulb", &lamp->transform());
    image = bulb->AddComponent<Image>();
    recorder = lamp->AddComponent<OperationRecorder>();
    // The recorder has to declare Flash before the first Step, because that is when undeclared
    // operations are reported. A test may still change the list after this constructor and before
    // it steps.
    recorder->handles = {"Flash"};
    animator = AddAnimator(lamp, MachineFromText("anim/lamp", kLamp));
  }
  glm::vec3 BulbScale() const { return bulb->transform().localScale(); }

  GameObject* lamp;
  GameObject* bulb;
  Image* image;
  OperationRecorder* recorder;
  Animator* animator;
};

TEST_F(AnimatorTest, ATriggerPosesTheChildAndAnotherPosesItBack) {
  // kLamp names no default state, so the machine starts in the first one listed. This first step
  // also writes its pose: the bulb is hidden and its alpha is 0.25.
  Step();
  EXPECT_EQ(animator->currentStateName(), "Dark");
  EXPECT_FALSE(bulb->activeSelf());
  EXPECT_FLOAT_EQ(image->color.a, 0.25f);

  animator->SetTrigger("On");
  // The trigger is taken in the first of these frames, and that frame's time already counts in
  // Lit. 30 frames give 0.5 s, so the scale is 1 + 0.5 * 2 = 2.
  Step(30);  // half a second of the one-second grow
  EXPECT_TRUE(animator->IsInState("Lit"));
  EXPECT_TRUE(bulb->activeSelf());
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  EXPECT_NEAR(BulbScale().x, 2.0f, 1e-3f);
  // The state's time is now 1.5 s, past the clip's one second.
  Step(60);
  EXPECT_FLOAT_EQ(BulbScale().y, 3.0f) << "a clip that does not loop holds its end";

  animator->SetTrigger("Off");
  // One frame is enough to be fully back, since this transition has no duration to fade over.
  Step();
  EXPECT_TRUE(animator->IsInState("Dark"));
  EXPECT_FALSE(bulb->activeSelf());
  EXPECT_FLOAT_EQ(BulbScale().z, 1.0f);
}

// Uses the plain fixture, so that no other animator or track touches the glow. The fade gains 1/30
// of alpha a frame for half a second and then holds at 1. A stamp that rose on each write, changed
// or not, would make a finished animation look like a change in every frame.
TEST_F(AnimTest, AFloatItWritesStampsItsObjectOnlyWhenTheValueChanges) {
  // Only a float is animated, so only the animator can have stamped the glow.
  GameObject* lamp = scene().CreateObject("Lamp");
  GameObject* glow = scene().CreateObject("Glow", &lamp->transform());
  auto* image = glow->AddComponent<Image>();
  AddAnimator(lamp, MachineFromText("anim/glow", R"({"states": [{"name": "Fade", "clip": {"length": 0.5, "tracks": [
      {"path": "Glow", "property": "Image.color.a", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]}}]})"));
  Step();
  const std::uint64_t fading = glow->transform().changeStamp();
  Step();
  EXPECT_GT(image->color.a, 0.0f);
  EXPECT_GT(glow->transform().changeStamp(), fading);
  // The lamp's stamp is compared with one read from the glow, so the test relies on stamps being
  // comparable between objects.
  EXPECT_GT(lamp->transform().changeStamp(), fading) << "and the animated object's ancestors";

  // By now 62 frames have run, about 1.03 s, well past the last key at 0.5 s.
  Step(60);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  const std::uint64_t held = glow->transform().changeStamp();
  Step();
  EXPECT_EQ(glow->transform().changeStamp(), held) << "the held end writes what is there already";
}

TEST_F(AnimatorTest, ABooleanHoldsItsStateUntilCleared) {
  animator->SetBool("Blinking", true);
  EXPECT_TRUE(animator->GetBool("Blinking"));
  Step(10);
  EXPECT_TRUE(animator->IsInState("Blink"));
  animator->SetTrigger("On");  // Dark → Lit is not a way out of Blink
  Step(10);
  // Blinking is still true, but its any-state transition does not keep the lamp from staying in
  // Blink, and the On trigger is left waiting rather than dropped.
  EXPECT_TRUE(animator->IsInState("Blink"));
  animator->SetBool("Blinking", false);
  Step();
  // Back to Dark before the step, and on to Lit after it: the waiting trigger is taken as soon as
  // a state allows it.
  EXPECT_TRUE(animator->IsInState("Lit"));
}

TEST_F(AnimatorTest, AnEventCallsItsOperationOncePerPass) {
  animator->SetBool("Blinking", true);
  // The event stands at 0.25 s in a 0.5 s loop, so it is crossed at 0.25 s and 0.75 s.
  Step(60);  // one second: two passes of the half-second clip
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Flash", "Flash"}));
  // A long frame that jumps over the event still calls it, once for each pass it covers.
  recorder->calls.clear();
  Step(1, 0.3);  // 1.0 s → 1.3 s: crosses 1.25
  EXPECT_EQ(recorder->calls.size(), 1u);
}

// The recorder switches the animator off from inside the Flash call, while the animation system is
// in the middle of its update. The second pass would call Flash again at 0.75 s, so a single call
// shows that playback ended at the first. A disabled animator also leaves the system's count.
TEST_F(AnimatorTest, AnOperationThatSwitchesTheAnimatorOffStopsItThere) {
  recorder->disableOn = "Flash";
  animator->SetBool("Blinking", true);
  Step(60);
  EXPECT_EQ(recorder->calls.size(), 1u);
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(engine.GetSubsystem<engine::AnimationSystem>()->animatorCount(), 0u);
}

TEST_F(AnimatorTest, SwitchedOffItHoldsItsPoseAndGoesOnWhenSwitchedOn) {
  animator->SetTrigger("On");
  Step(15);
  // After 15 frames the clip is at 0.25 s and the scale is 1.5.
  const glm::vec3 held = BulbScale();
  const double time = animator->stateTime();
  animator->SetEnabled(false);
  bulb->transform().SetLocalScale({5, 5, 5});  // something else moves it meanwhile
  Step(30);
  EXPECT_FLOAT_EQ(BulbScale().x, 5.0f) << "an animator that is off writes nothing";
  // An exact comparison is right here, because no time at all may be added while the animator is
  // off.
  EXPECT_DOUBLE_EQ(animator->stateTime(), time);
  bulb->transform().SetLocalScale(held);

  animator->SetEnabled(true);
  Step(15);
  // It resumes where it stopped instead of starting Lit again: 0.25 s before and 0.25 s now make
  // 0.5 s, where the scale is 2.
  EXPECT_NEAR(animator->stateTime(), time + 0.25, 1e-4);
  EXPECT_NEAR(BulbScale().x, 2.0f, 1e-3f);
}

TEST_F(AnimatorTest, ADeactivatedObjectHoldsItsPoseToo) {
  animator->SetTrigger("On");
  Step(15);
  // The object is deactivated here and the component is left as it was, so time has to stop for an
  // inactive object as well as for a disabled animator.
  lamp->SetActive(false);
  const double time = animator->stateTime();
  Step(30);
  EXPECT_DOUBLE_EQ(animator->stateTime(), time);
}

// The steps add 60 frames at half speed (0.5 s), 60 at scale 0 (nothing) and 60 in real time (1
// s). The final 1.5 lies beyond Dark's one-second looping clip, so stateTime counts on through the
// loops and is not wrapped to the clip's length.
TEST_F(AnimatorTest, ItAdvancesByScaledFrameTimeUnlessToldToUseRealTime) {
  engine.time().SetTimeScale(0.5f);
  Step(60);
  EXPECT_NEAR(animator->stateTime(), 0.5, 1e-4);
  engine.time().SetTimeScale(0.0f);
  Step(60);
  EXPECT_NEAR(animator->stateTime(), 0.5, 1e-4) << "time scale 0 stops animation";
  animator->unscaledTime = true;
  Step(60);
  EXPECT_NEAR(animator->stateTime(), 1.5, 1e-4);
}

TEST_F(AnimatorTest, UnknownNamesAreReportedAndChangeNothing) {
  engine::LogCapture log;
  EXPECT_FALSE(animator->Play("Lt"));
  // Blinking exists but is a boolean. Asking for it as a trigger must not set it, or the step
  // below would lead to Blink.
  animator->SetTrigger("Blinking");
  animator->SetBool("Of", true);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
            (std::vector<std::string>{"Animator on Lamp (anim/lamp): no state \"Lt\"",
                                      "Animator on Lamp (anim/lamp): no trigger \"Blinking\"",
                                      "Animator on Lamp (anim/lamp): no boolean \"Of\""}));
  Step();
  EXPECT_TRUE(animator->IsInState("Dark"));
}

// The first two tracks are offsets that peak at 1 s and return to zero at 2 s. The other two
// cannot be bound: one path leads to no object, and the arm has no Image.
constexpr const char* kSway = R"({
  "states": [ {"name": "Sway", "clip": {"length": 2, "loop": true, "additive": true, "tracks": [
    {"path": "Arm", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]},
                                                          {"time": 2, "value": [0, 0, 0]}]},
    {"path": "Arm", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]},
                                                          {"time": 2, "value": [0, 0, 0]}]},
    {"path": "Missing/Part", "property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]},
    {"path": "Arm", "property": "Image.color.a", "keys": [{"time": 0, "value": 0}]}
  ]}} ]
})";

// In an additive clip the keys are offsets from the pose the part already has, so the arm is
// placed before the animator is added and stepped. The unusable tracks must each be reported and
// skipped without stopping the good ones.
TEST_F(AnimatorTest, AnAdditiveClipMovesAPartAboutItsRestPose) {
  GameObject* body = scene().CreateObject("Body");
  GameObject* arm = scene().CreateObject("Arm", &body->transform());
  const glm::quat rest = engine::EulerToQuat({0, 90, 0});
  arm->transform().SetLocalRotation(rest);
  arm->transform().SetLocalPosition({1, 2, 3});
  engine::LogCapture log;
  Animator* sway = AddAnimator(body, MachineFromText("anim/sway", kSway));
  Step(60);  // one second: the peak of the sway
  // The offset is multiplied on the right, so it turns about the arm's own axes after the 90° rest
  // turn. The reverse order would give a different rotation.
  const glm::quat expected = rest * engine::EulerToQuat({10, 0, 0});
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(arm->transform().localRotation(), expected)), 1.0f, 1e-5f);
  // Rest height 2 plus the offset's peak of 1.
  EXPECT_NEAR(arm->transform().localPosition().y, 3.0f, 1e-4f);
  // This ends at 2 s, where the loop wraps. The first and last keys are both zero, so the arm is
  // at rest on either side of the wrap.
  Step(60);
  EXPECT_NEAR(std::fabs(glm::dot(arm->transform().localRotation(), rest)), 1.0f, 1e-5f) << "back at rest";
  // The list has to match exactly after 120 frames, so each warning was given once and not once a
  // frame.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
            (std::vector<std::string>{"Animator on Body (anim/sway): clip anim/sway#Sway animates \"Missing/Part\", "
                                      "which is not below the animated object; that track is skipped",
                                      "Animator on Body (anim/sway): clip anim/sway#Sway animates Image.color.a on "
                                      "\"Body/Arm\", but it has no Image; that track is skipped"}));
  EXPECT_TRUE(sway->IsInState("Sway"));
}

TEST_F(AnimatorTest, AnEventNoComponentDeclaresIsReportedOnceBeforeItsStatePlays) {
  // Cleared before the first step, so that when the clips are bound nothing on the lamp declares
  // Flash.
  recorder->handles.clear();
  engine::LogCapture log;
  Step();
  const std::vector<std::string> expected{
      "Animator on Lamp (anim/lamp): clip anim/lamp#Blink calls \"Flash\", an "
      "operation no component of Lamp declares"};
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), expected) << "said when the clips are bound, still in Dark";
  animator->SetBool("Blinking", true);
  // Two seconds of Blink cross the event four times, and the log must still hold that one entry.
  Step(120);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), expected) << "and not again each time the event comes";
}

// Both clips drive the scale, while the rotation belongs to Small alone and the position to Big
// alone. The fade therefore has a property to blend and others with a value on one side only.
constexpr const char* kFade = R"({
  "parameters": [ {"name": "Go", "type": "trigger"} ],
  "states": [
    {"name": "Small", "clip": {"length": 1, "loop": true, "tracks": [
       {"path": "Part", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
       {"path": "Part", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}},
    {"name": "Big", "clip": {"length": 1, "loop": true, "tracks": [
       {"path": "Part", "property": "localScale", "keys": [{"time": 0, "value": [3, 3, 3]}]},
       {"path": "Part", "property": "localPosition", "keys": [{"time": 0, "value": [0, 5, 0]}]}]}}
  ],
  "transitions": [ {"from": "Small", "to": "Big", "conditions": [{"parameter": "Go"}], "duration": 0.5} ]
})";

TEST_F(AnimatorTest, ATransitionWithADurationCrossFadesThePose) {
  GameObject* root = scene().CreateObject("Root");
  GameObject* part = scene().CreateObject("Part", &root->transform());
  Animator* fading = AddAnimator(root, MachineFromText("anim/fade", kFade));
  Step();
  fading->SetTrigger("Go");
  Step(15);  // a quarter second into the half-second fade
  // The machine counts as being in the new state from the start of the fade, not from its end.
  EXPECT_TRUE(fading->IsInState("Big"));
  // 0.25 s of 0.5 s gives a weight of one half: 1 + (3 - 1) * 0.5 = 2.
  EXPECT_NEAR(part->transform().localScale().x, 2.0f, 1e-3f) << "halfway between the two clips' scales";
  EXPECT_FLOAT_EQ(part->transform().localPosition().y, 5.0f) << "what only the new clip drives is set at once";
  Step(15);
  EXPECT_FLOAT_EQ(part->transform().localScale().x, 3.0f);
  Step(15);
  EXPECT_FLOAT_EQ(part->transform().localScale().x, 3.0f) << "the fade has ended";
}

// Follows an animator from template text through a prototype scene to an instantiated copy, which
// must keep the state machine and the speed. The machine is loaded by name from the engine's
// assets, and the state Full is defined there.
TEST_F(AnimatorTest, TemplatesNameAnimatorsAndTheirStateMachines) {
  const nlohmann::json json = nlohmann::json::parse(R"({
    "name": "Heart",
    "components": [ {"type": "Animator", "stateMachine": "anim/heart", "speed": 2} ]
  })");
  engine::Scene prototypes("prototypes", false);
  engine::SceneBuilder builder(engine.assets(), engine.components(), "heart_test.json");
  GameObject* root = builder.BuildTemplate(json, prototypes);
  ASSERT_TRUE(builder.ok()) << builder.ErrorText();
  GameObject* copy = engine::Instantiate(*root);
  Animator* copied = copy->GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->stateMachine.name, "anim/heart");
  EXPECT_FLOAT_EQ(copied->speed, 2.0f);
  // No Step has run yet, so the copy must already have a state when Instantiate returns.
  EXPECT_TRUE(copied->IsInState("Full"));
}

TEST_F(AnimatorTest, ATemplateNamingAMissingStateMachineIsRefused) {
  const nlohmann::json json = nlohmann::json::parse(R"({
    "name": "Heart", "components": [ {"type": "Animator", "stateMachine": "anim/no_such_machine"} ] })");
  engine::Scene prototypes("prototypes", false);
  engine::SceneBuilder builder(engine.assets(), engine.components(), "heart_test.json");
  builder.BuildTemplate(json, prototypes);
  EXPECT_FALSE(builder.ok());
  // The error gives the JSON path of the faulty value, counting components from 0, so that it can
  // be found in the template.
  EXPECT_NE(builder.ErrorText().find("/components/0/stateMachine"), std::string::npos) << builder.ErrorText();
}

}  // namespace
}  // namespace anim_testing
