/*
 * Drives a state machine by itself, without objects or an engine, and checks its states, its times
 * and the events it fires. Machines are read from JSON text. A test sets triggers or booleans, and
 * the next Advance takes whichever transitions they allow, moves the time on and appends the names
 * of events it passes to a list. That list is never emptied here, so a test compares everything
 * fired since it began.
 */
#include "engine/anim/StateMachinePlayback.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationJsonReader.h"

namespace engine {
namespace {

// Reports a reading error with EXPECT, because the ASSERT macros can be used only in functions
// that return void.
std::shared_ptr<const StateMachine> Machine(const char* text) {
  auto machine = AnimationJsonReader::ReadStateMachine(nlohmann::json::parse(text), "test", "test.json", nullptr);
  EXPECT_TRUE(machine.ok()) << (machine.ok() ? "" : machine.error());
  return machine.value();
}

// A panel shown and hidden by triggers, with an ending clip and events.
constexpr const char* kPanel = R"({
  "parameters": [ {"name": "Open", "type": "trigger"}, {"name": "Close", "type": "trigger"},
                  {"name": "Pinned", "type": "bool", "default": false} ],
  "states": [
    {"name": "Hidden", "clip": {"length": 1, "loop": true}},
    {"name": "Shown", "clip": {"length": 1, "loop": true, "events": [{"time": 0, "operation": "OnShown"}]}},
    {"name": "Closing", "clip": {"length": 0.5, "events": [{"time": 0.5, "operation": "CloseDone"}]}},
    {"name": "Fast", "speed": 2, "clip": {"length": 1}}
  ],
  "defaultState": "Hidden",
  "transitions": [
    {"from": "Hidden", "to": "Shown", "conditions": [{"parameter": "Open"}]},
    {"from": "Shown", "to": "Closing", "conditions": [{"parameter": "Close"}, {"parameter": "Pinned", "equals": false}]},
    {"from": "Closing", "to": "Hidden", "exitTime": 1}
  ]
})";

// Googletest builds a new fixture for each test, so each one starts in Hidden with no trigger set
// and nothing fired.
struct Fixture : ::testing::Test {
  StateMachinePlayback playback{Machine(kPanel)};
  std::vector<std::string> fired;
  // A failed ASSERT leaves this function only, and the calling test carries on.
  void Step(float dt = 0.1f) { ASSERT_TRUE(playback.Advance(dt, fired)); }
};

TEST_F(Fixture, ATriggerMovesTheMachineAndAnotherBringsItBack) {
  EXPECT_EQ(playback.stateName(), "Hidden");
  Step();
  EXPECT_EQ(playback.stateName(), "Hidden");
  ASSERT_TRUE(playback.SetTrigger("Open"));
  Step();
  EXPECT_EQ(playback.stateName(), "Shown");
  EXPECT_FALSE(playback.IsTriggerSet("Open")) << "taking the transition uses the trigger up";
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(playback.stateName(), "Shown");

  ASSERT_TRUE(playback.SetTrigger("Close"));
  // The step that enters a state also counts towards its time, so Closing is at 0.1 s here, at 0.4
  // s after the next step and would be at 0.7 s after the last, past its 0.5 s end.
  Step(0.1f);
  EXPECT_EQ(playback.stateName(), "Closing");
  Step(0.3f);
  EXPECT_EQ(playback.stateName(), "Closing");
  Step(0.3f);  // past the end of its clip: the exit-time transition is taken in the same step
  EXPECT_EQ(playback.stateName(), "Hidden");
  // OnShown sits at time 0 and fires on entry. Shown lasted 0.6 s of its one-second loop, so the
  // event did not come round again.
  EXPECT_EQ(fired, (std::vector<std::string>{"OnShown", "CloseDone"}));
}

// All conditions of a transition must hold together, and a trigger is used up only when its
// transition is really taken. Close therefore survives three steps and works as soon as Pinned is
// cleared.
TEST_F(Fixture, ABooleanConditionHoldsTheTransitionBack) {
  playback.SetTrigger("Open");
  Step();
  ASSERT_TRUE(playback.SetBool("Pinned", true));
  EXPECT_TRUE(playback.GetBool("Pinned"));
  playback.SetTrigger("Close");
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(playback.stateName(), "Shown") << "Close needs Pinned false";
  EXPECT_TRUE(playback.IsTriggerSet("Close")) << "an unused trigger waits";
  playback.SetBool("Pinned", false);
  Step();
  EXPECT_EQ(playback.stateName(), "Closing");
}

// Close is set in Hidden, where no transition asks for it, so it would wait and carry the machine
// on to Closing once Shown was reached. ResetTrigger has to withdraw it before that.
TEST_F(Fixture, AResetTriggerIsNotTakenLater) {
  playback.SetTrigger("Close");
  Step();
  ASSERT_TRUE(playback.ResetTrigger("Close"));
  playback.SetTrigger("Open");
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(playback.stateName(), "Shown");
}

TEST_F(Fixture, PlayEntersAStateByNameFromItsStart) {
  ASSERT_TRUE(playback.Play("Fast"));
  EXPECT_EQ(playback.stateName(), "Fast");
  Step(0.25f);
  EXPECT_DOUBLE_EQ(playback.stateTime(), 0.5) << "the state's speed scales clip time";
  EXPECT_DOUBLE_EQ(playback.normalizedTime(), 0.5);
  // Playing the current state starts it again from 0. A name that does not exist returns false and
  // leaves the state alone.
  ASSERT_TRUE(playback.Play("Fast"));
  EXPECT_DOUBLE_EQ(playback.stateTime(), 0.0);
  EXPECT_FALSE(playback.Play("Missing"));
  EXPECT_EQ(playback.stateName(), "Fast");
}

// Each call checks the kind of the parameter as well as its name. GetBool gives false for an
// unknown name, so HasBool is what tells a missing boolean from one that is false.
TEST_F(Fixture, NamesOfTheWrongKindAreRefused) {
  EXPECT_FALSE(playback.SetTrigger("Pinned"));
  EXPECT_FALSE(playback.SetBool("Open", true));
  EXPECT_FALSE(playback.SetTrigger("Nothing"));
  EXPECT_FALSE(playback.HasBool("Open"));
  EXPECT_FALSE(playback.GetBool("Nothing"));
}

TEST_F(Fixture, EnteringAStateAgainFiresItsStartEventAgain) {
  for (int round = 0; round < 3; ++round) {
    playback.SetTrigger("Open");
    Step();
    Step();
    playback.SetTrigger("Close");
    // One long step enters Closing, passes its event and end at 0.5 s, and goes on to Hidden. Each
    // round depends on that, since Open is only of use in Hidden.
    Step(0.6f);
  }
  EXPECT_EQ(fired, (std::vector<std::string>{"OnShown", "CloseDone", "OnShown", "CloseDone", "OnShown", "CloseDone"}));
}

// Both transitions start from any state, but only the one to Calm may also lead from Calm to
// itself.
constexpr const char* kAnyState = R"({
  "parameters": [ {"name": "Reset", "type": "trigger"}, {"name": "Alert", "type": "bool"} ],
  "states": [ {"name": "Calm", "clip": {"length": 1, "loop": true}},
              {"name": "Alarm", "clip": {"length": 1, "loop": true}} ],
  "transitions": [
    {"from": "*", "to": "Alarm", "conditions": [{"parameter": "Alert", "equals": true}]},
    {"from": "*", "to": "Calm", "conditions": [{"parameter": "Reset"}], "canTransitionToSelf": true}
  ]
})";

TEST(StateMachinePlayback, AnyStateTransitionsRestartTheirTargetOnlyWhenAllowed) {
  StateMachinePlayback playback(Machine(kAnyState));
  std::vector<std::string> fired;
  playback.SetBool("Alert", true);
  playback.Advance(0.1f, fired);
  playback.Advance(0.1f, fired);
  EXPECT_EQ(playback.stateName(), "Alarm");
  EXPECT_NEAR(playback.stateTime(), 0.2, 1e-6) << "a held condition does not restart its state";

  // Alert has to be cleared first: while it is true, its transition would lead out of Calm again.
  playback.SetBool("Alert", false);
  playback.Advance(0.5f, fired);
  playback.SetTrigger("Reset");
  playback.Advance(0.1f, fired);
  EXPECT_EQ(playback.stateName(), "Calm");
  EXPECT_NEAR(playback.stateTime(), 0.1, 1e-6);
  playback.SetTrigger("Reset");  // already calm: the trigger restarts it instead of waiting
  playback.Advance(0.1f, fired);
  EXPECT_FALSE(playback.IsTriggerSet("Reset"));
  // Without a restart the time would be 0.2. The tolerance is there because 0.1f is not exactly
  // 0.1.
  EXPECT_NEAR(playback.stateTime(), 0.1, 1e-6);
}

}  // namespace
}  // namespace engine
