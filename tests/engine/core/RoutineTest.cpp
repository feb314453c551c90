/*
 * Checks when routines and delayed calls resume and what ends them. The routines of Waiter append
 * name and value pairs to marks, which the tests read by index or through When. StartRoutine runs
 * the body at once up to its first wait; after that it advances only as Step runs frames, on
 * scaled time for Wait and unscaled time for WaitRealtime. Pending work is tied to the component
 * that began it and ends when that component's object is deactivated.
 */
#include <gtest/gtest.h>

#include "engine/core/Routine.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

struct SelfDestroyer : engine::Component {
  TUMBLE_COMPONENT(SelfDestroyer)
  engine::Routine Run() {
    // This wait lets StartRoutine return first, so the destruction below happens while the engine
    // is resuming the routine within a frame.
    co_await engine::NextFrame();
    engine::Destroy(&gameObject());
    gameObject().SetActive(false);  // stops this very routine while it runs
    co_await engine::NextFrame();
    reachedAfter = true;
  }
  bool reachedAfter = false;
};

class Waiter : public engine::Component {
  TUMBLE_COMPONENT(Waiter)
 public:
  // The number means different things by entry: unscaled seconds for the timed waits, a frame
  // count for Frames, and a plain 0 for Child and Parent, where only the order matters.
  std::vector<std::pair<std::string, double>> marks;
  engine::Routine GameWait(float s) {
    marks.push_back({"start", engine::Engine::Get().time().unscaledTime()});
    co_await engine::Wait(s);
    marks.push_back({"game", engine::Engine::Get().time().unscaledTime()});
  }
  engine::Routine RealWait(float s) {
    co_await engine::WaitRealtime(s);
    marks.push_back({"real", engine::Engine::Get().time().unscaledTime()});
  }
  engine::Routine Frames() {
    for (int i = 0; i < 3; ++i) {
      marks.push_back({"frame", static_cast<double>(engine::Engine::Get().time().frameCount())});
      co_await engine::NextFrame();
    }
  }
  engine::Routine Child() {
    co_await engine::Wait(0.1f);
    marks.push_back({"child", 0});
  }
  engine::Routine Parent() {
    // The parent stays suspended until Child has run to its end, so "child" must precede "parent"
    // in marks.
    co_await Child();
    marks.push_back({"parent", 0});
  }
  // Gives the value of the first mark with that name, or -1 if there is none. Times here start
  // from 0, so -1 cannot be mistaken for a real one.
  double When(const std::string& what) const {
    for (const auto& [k, v] : marks) {
      if (k == what) return v;
    }
    return -1;
  }
};

class RoutineTest : public EngineTest {
 protected:
  Waiter* MakeWaiter() { return scene().CreateObject("W")->AddComponent<Waiter>(); }
};

struct ScaleCase {
  const char* name;
  float scale;
  double expectGameResume;  // unscaled seconds; negative: never within the run
};

class RoutineScaleTest : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RoutineScaleTest, GameTimeWaitsStretchWithTheScaleRealTimeWaitsDoNot) {
  const ScaleCase c = GetParam();
  engine.time().SetTimeScale(c.scale);
  Waiter* w = MakeWaiter();
  w->StartRoutine(w->GameWait(0.5f));
  w->StartRoutine(w->RealWait(0.5f));
  Step(400, 0.01);  // 4 s unscaled in 10 ms frames
  // A wait can end only on a frame boundary, so the tolerance is one 10 ms frame plus a little for
  // rounding.
  EXPECT_NEAR(w->When("real"), 0.5, 0.011);
  if (c.expectGameResume < 0) {
    EXPECT_EQ(w->When("game"), -1) << "frozen at time scale 0";
  } else {
    EXPECT_NEAR(w->When("game"), c.expectGameResume, 0.011);
  }
}

// A game wait of 0.5 s at scale 0.2 takes 0.5 / 0.2 = 2.5 s unscaled, well within the 4 s run. At
// scale 0 game time stands still, and the negative value selects the check that the wait never
// ended.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineScaleTest,
                         ::testing::Values(ScaleCase{"FullSpeed", 1.0f, 0.5}, ScaleCase{"SlowMotion", 0.2f, 2.5},
                                           ScaleCase{"Paused", 0.0f, -1}),
                         testing_support::ByName{});

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAndNeverInTheSameFrame) {
  Waiter* w = MakeWaiter();
  w->StartRoutine(w->Frames());
  ASSERT_EQ(w->marks.size(), 1u) << "a routine runs at once up to its first wait";
  // Five frames are more than the loop needs: two resumes add the second and third mark, the next
  // one ends the routine, and the size stays at 3.
  Step(5);
  ASSERT_EQ(w->marks.size(), 3u);
  EXPECT_EQ(w->marks[1].second, w->marks[0].second + 1);
  EXPECT_EQ(w->marks[2].second, w->marks[1].second + 1);
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItsEnd) {
  Waiter* w = MakeWaiter();
  w->StartRoutine(w->Parent());
  // 30 default frames are 0.5 s, ample for the child's 0.1 s wait.
  Step(30);
  ASSERT_EQ(w->marks.size(), 2u);
  EXPECT_EQ(w->marks[0].first, "child");
  EXPECT_EQ(w->marks[1].first, "parent");
}

TEST_F(RoutineTest, DeactivatingStopsRoutinesAndDelayedCallsDisablingDoesNot) {
  Waiter* w = MakeWaiter();
  int calls = 0;
  w->StartRoutine(w->GameWait(0.1f));
  w->Invoke([&calls] { ++calls; }, 0.1f);
  w->SetEnabled(false);
  // Ten frames are about 0.167 s, past both 0.1 s delays.
  Step(10);
  EXPECT_NE(w->When("game"), -1) << "a disabled component's routine goes on";
  EXPECT_EQ(calls, 1);

  w->StartRoutine(w->RealWait(0.1f));
  w->Invoke([&calls] { ++calls; }, 0.1f);
  w->gameObject().SetActive(false);
  // Checked without a Step in between: deactivation drops the routine at once rather than at the
  // frame end.
  EXPECT_EQ(engine.scheduler().routineCount(), 0u);
  w->gameObject().SetActive(true);
  // Twenty frames are about 0.333 s, so anything that had survived, or come back with the
  // reactivation, would have shown up. The count stays at the 1 from the first half.
  Step(20);
  EXPECT_EQ(w->When("real"), -1);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, DestroyingTheOwnerInsideItsRoutineIsSafe) {
  auto* s = scene().CreateObject("S")->AddComponent<SelfDestroyer>();
  engine::Ref<SelfDestroyer> ref(s);
  // The routine destroys and deactivates its own owner while its body is executing, so the
  // scheduler must cope with removing an entry that it is just resuming.
  s->StartRoutine(s->Run());
  Step(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, RepeatingDelayedCallsFollowGameTime) {
  Waiter* w = MakeWaiter();
  int calls = 0;
  w->InvokeRepeating([&calls] { ++calls; }, 0.1f, 0.1f);
  // The run ends halfway between the fifth and the sixth call, so rounding in the summed frame
  // times cannot change the count.
  Step(55, 0.01);  // 0.55 s: calls at 0.1, 0.2, 0.3, 0.4, 0.5
  EXPECT_EQ(calls, 5);
  w->CancelInvoke();
  Step(50, 0.01);
  EXPECT_EQ(calls, 5);
  EXPECT_FALSE(w->IsInvoking());
}

}  // namespace
