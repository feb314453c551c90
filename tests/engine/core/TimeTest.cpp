/*
 * Checks the engine clock and the random source. The fixed-step table runs a number of frames
 * under given settings and counts the FixedUpdate calls; the remaining tests use Time and Random
 * directly, without an engine. They cover refused settings, the limits of the ranges and
 * repeatable sequences.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class StepCounter : public engine::Component {
  TUMBLE_COMPONENT(StepCounter)
 public:
  int steps = 0;
  float lastDelta = 0;
  void FixedUpdate() override {
    ++steps;
    // Read inside FixedUpdate on purpose, where the delta must be the step length and not the
    // length of the frame.
    lastDelta = engine::Engine::Get().time().deltaTime();
  }
};

struct StepCase {
  const char* name;
  float timeScale;
  float fixedDelta;
  double frame;
  int frames;
  int expectedSteps;
};

class FixedStepTest : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepTest, StepsFollowTheTimeScaleAndTheStepLength) {
  const StepCase c = GetParam();
  auto* counter = scene().CreateObject("C")->AddComponent<StepCounter>();
  engine.time().SetTimeScale(c.timeScale);
  engine.time().SetFixedDeltaTime(c.fixedDelta);
  Step(c.frames, c.frame);
  EXPECT_EQ(counter->steps, c.expectedSteps);
  // When paused, FixedUpdate never runs and lastDelta keeps its initial 0, so there is nothing to
  // compare.
  if (c.expectedSteps > 0) {
    EXPECT_FLOAT_EQ(counter->lastDelta, c.fixedDelta) << "deltaTime inside FixedUpdate is the step";
  }
}

// Expected steps are frames × frame length × scale / step length. Slow motion with the short step
// gives 1 s × 0.2 / 0.004 = 50, and with the normal step 0.2 / 0.02 = 10. In the last row each 1 s
// frame counts as only 1/3 s, so three frames give 1 / 0.02 = 50 steps instead of 150.
INSTANTIATE_TEST_SUITE_P(Table, FixedStepTest,
                         ::testing::Values(StepCase{"OneSecondAtFiftyHertz", 1.0f, 0.02f, 1.0 / 60, 60, 50},
                                           StepCase{"SlowMotionKeepsFiftyStepsASecond", 0.2f, 0.004f, 1.0 / 60, 60, 50},
                                           StepCase{"SlowMotionWithoutAShorterStep", 0.2f, 0.02f, 1.0 / 60, 60, 10},
                                           StepCase{"Paused", 0.0f, 0.02f, 1.0 / 60, 60, 0},
                                           StepCase{"LongFramesAreCappedAtAThirdOfASecond", 1.0f, 0.02f, 1.0, 3, 50}),
                         testing_support::ByName{});

// Refused values leave the defaults in place. A time scale of 0 is not among them, because pausing
// depends on it.
TEST(TimeTest, RefusesInvalidSettings) {
  engine::Time t;
  t.SetFixedDeltaTime(0.0f);
  t.SetFixedDeltaTime(-1.0f);
  t.SetFixedDeltaTime(NAN);
  EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.02f);
  t.SetTimeScale(-0.5f);
  t.SetTimeScale(INFINITY);
  EXPECT_FLOAT_EQ(t.timeScale(), 1.0f);
}

TEST(RandomTest, BoundsFollowTheGameConvention) {
  // A fixed seed makes the 20000 draws the same on every run.
  engine::Random r(42);
  bool sawMin = false, sawMaxInt = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "integers exclude the upper bound";
    if (v == 0) sawMin = true;
    if (v == 3) sawMaxInt = true;
    // The float overload may return its upper bound, unlike the integer one above.
    const float f = r.Range(2.0f, 4.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 4.0f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_FALSE(sawMaxInt);
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its lower bound";
  // With reversed bounds the first argument is returned, as for an empty range.
  EXPECT_EQ(r.Range(7, 2), 7);
  const glm::quat q = r.Rotation();
  // Only a quaternion of unit length is a pure rotation; the tolerance allows for float rounding.
  EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  engine::Random a(7), b(7);
  // Draws from both generators alternate, so state shared between them would break the match.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

}  // namespace
