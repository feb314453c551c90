/*
 * Checks how one scene replaces another: immediate loads, asynchronous loads that can be held
 * back, objects that outlive the switch, and loads that fail. An asynchronous load parses first
 * and shows 0.9 once parsed, then activates at the end of a frame in which allowSceneActivation is
 * true. The tests therefore set that flag right after LoadSceneAsync and look at the outcome only
 * after Step. The slow-parse tests repeat this with a delayed parse, with frame-locked loads both
 * on and off.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/EngineFixture.h"

using engine::GameObject;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

class SceneManagerTest : public EngineTest {
 protected:
  // Needed before any load, so that scene names such as "First" and "Second" can be resolved.
  SceneManagerTest() { UseFixtureAssets(); }
};

TEST_F(SceneManagerTest, HeldBackActivationWaitsAndPersistentObjectsSurvive) {
  ASSERT_TRUE(engine.scenes().LoadSceneNow("First").ok());
  EXPECT_EQ(engine.scenes().activeSceneName(), "First");
  GameObject* keeper = engine.scenes().active().Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  // Has to happen while "First" is still active, since the switch destroys whatever still belongs
  // to the old scene, as localRef shows.
  engine::DontDestroyOnLoad(keeper);
  engine::Ref<GameObject> keeperRef(keeper);
  engine::Ref<GameObject> localRef(engine.scenes().active().Find("Local"));
  EXPECT_EQ(localRef->GetComponent<Recorder>()->other.get(), keeper) << "scene refs start at a root object";

  std::vector<std::string> changes;
  // Subscribed after "First" became active, so the list holds only the later switch to "Second".
  engine.scenes().activeSceneChanged.Add(&changes, [&changes](const std::string& name) { changes.push_back(name); });
  auto load = engine.scenes().LoadSceneAsync("Second");
  load->allowSceneActivation = false;
  EXPECT_EQ(load->progress(), 0.0f);
  Step();
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "parsed by the first frame end, and held there";
  // Ten more frames show that a held load does not go through by itself after a while.
  Step(10);
  EXPECT_EQ(engine.scenes().activeSceneName(), "First") << "held back";
  EXPECT_FALSE(load->isDone());
  load->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Second");
  EXPECT_EQ(changes, (std::vector<std::string>{"Second"}));
  EXPECT_TRUE(keeperRef) << "kept across the load";
  EXPECT_TRUE(keeperRef->activeInHierarchy());
  EXPECT_FALSE(localRef) << "the old scene's objects are gone";
  GameObject* copy = engine.scenes().active().Find("FromTemplate");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  // The copy placed by the scene refers to its own child, not to the child of the template it came
  // from.
  EXPECT_EQ(copy->GetComponent<Recorder>()->other.get(), &copy->transform().Find("Child")->gameObject());
}

/// A parse made slow on purpose: what a run sees must still follow its frames, not the clock.
class SlowParseTest : public SceneManagerTest, public ::testing::WithParamInterface<bool> {
 protected:
  SlowParseTest() {
    engine.scenes().SetFrameLockedLoads(GetParam());
    // The delay of 150 ms lets a frame end arrive while the parse is still unfinished.
    engine.scenes().SetParseHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
    // An EXPECT, because GoogleTest's fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(engine.scenes().LoadSceneNow("First").ok());
  }
};

TEST_P(SlowParseTest, TheSceneActivatesAtTheEndOfTheFrameThatAllowsIt) {
  auto load = engine.scenes().LoadSceneAsync("Second");
  load->allowSceneActivation = false;
  Step(2);
  EXPECT_EQ(engine.scenes().activeSceneName(), "First");
  load->allowSceneActivation = true;
  // With activation allowed, this frame's end blocks until the parse is done, in both modes. The
  // frame count of 2 + 1 = 3 below confirms that no extra frames are run while waiting.
  Step();
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(engine.scenes().activeSceneName(), "Second") << "the frame end waited for the parse";
  EXPECT_EQ(engine.time().frameCount(), 3);
}

TEST_P(SlowParseTest, AFrameLockedLoadShowsItsProgressAtTheFirstFrameEnd) {
  auto load = engine.scenes().LoadSceneAsync("Second");
  load->allowSceneActivation = false;
  Step();
  if (GetParam()) {
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  } else {
    // Without the frame lock the progress here depends on thread timing, so only the upper limit
    // can be checked.
    EXPECT_LE(load->progress(), 0.9f) << "a window may go on while the worker parses";
  }
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(engine.scenes().activeSceneName(), "First");
}

INSTANTIATE_TEST_SUITE_P(Loads, SlowParseTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "FrameLocked" : "ParsingAhead";
});

TEST_F(SceneManagerTest, TheOldSceneIsDestroyedBeforeTheNewOneAwakes) {
  std::vector<std::string> journal;
  GameObject* old = scene().CreateObject("Old");
  auto* r = old->AddComponent<Recorder>();
  r->journal = &journal;
  engine.scenes().LoadScene("Second");
  Step();
  // Guards the index below: size() is unsigned, so subtracting 2 from a shorter journal would wrap
  // round. Only the last two entries matter, since the calls of Old's final frame come before
  // them.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[journal.size() - 2], "Old.OnDisable");
  EXPECT_EQ(journal.back(), "Old.OnDestroy");
}

TEST_F(SceneManagerTest, AFailedLoadKeepsTheCurrentSceneAndReportsWhy) {
  ASSERT_TRUE(engine.scenes().LoadSceneNow("First").ok());
  // The error comes back in the result and the switch never takes place, so "First" and its
  // objects stay usable.
  auto bad = engine.scenes().LoadSceneNow("Broken");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("Broken.json: /objects/0/components/0/counter"), std::string::npos) << bad.error();
  EXPECT_EQ(engine.scenes().activeSceneName(), "First");
  EXPECT_NE(engine.scenes().active().Find("Keeper"), nullptr);

  // Created before the load so that it is listening when the message is logged.
  engine::LogCapture log;
  auto missing = engine.scenes().LoadSceneAsync("Nowhere");
  Step();
  // A failed load also counts as done, so code that waits on isDone must ask failed() as well
  // before it relies on the new scene.
  EXPECT_TRUE(missing->isDone());
  EXPECT_TRUE(missing->failed());
  EXPECT_EQ(engine.scenes().activeSceneName(), "First");
  EXPECT_TRUE(log.Contains("Scene not found: Nowhere"));
}

}  // namespace
