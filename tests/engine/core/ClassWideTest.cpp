/*
 * Checks that namespace-level and static state wrapped in ClassWide or SingleInstance belongs to
 * the life of an Engine. The tests set that state before, during and after an engine's life and
 * look for initial values at either end, while a scene change in between must keep them.
 */
#include "engine/core/ClassWide.h"

#include <gtest/gtest.h>

#include <optional>

#include "../../support/EngineFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SingleInstance.h"

namespace {

struct Counts {
  int switches = 0;
  bool firstLoad = true;
};

engine::ClassWide<engine::Event<int>> g_loaded;
engine::ClassWide<Counts> g_counts;

// A plain global that no engine resets, so it keeps its sum after the listeners are dropped and
// can show whether Hear ran again.
int g_heard = 0;
void Hear(int value) { g_heard += value; }

class Solo : public engine::Component {
  TUMBLE_COMPONENT(Solo)

 public:
  // One slot shared by all Solo components: Awake claims it and OnDestroy gives it back.
  static inline engine::SingleInstance<Solo, engine::kFirstWinsAndSurvivesLoads> instance;
  void Awake() override { instance.Claim(*this); }
  void OnDestroy() override { instance.Release(*this); }
};

TEST(ClassWideTest, AFreshEngineStartsWithNoListenersNoInstanceAndInitialValues) {
  // Held in an optional so that reset() can end the first engine before the second is built.
  std::optional<engine::Engine> first(std::in_place);
  first->scenes().ResetActive("First");
  g_loaded.Add(&Hear);
  g_loaded.Raise(2);
  g_counts.switches = 7;
  g_counts.firstLoad = false;
  first->scenes().active().CreateObject("Solo")->AddComponent<Solo>();
  ASSERT_NE(Solo::instance.get(), nullptr);
  ASSERT_EQ(g_heard, 2);
  first.reset();

  engine::Engine second;
  EXPECT_TRUE(g_loaded.empty());
  EXPECT_EQ(g_counts.switches, 0);
  EXPECT_TRUE(g_counts.firstLoad);
  EXPECT_EQ(Solo::instance.get(), nullptr);
  // With the old listener gone this raise reaches nobody; had Hear survived, the sum would be 5
  // instead of 2.
  g_loaded.Raise(3);
  EXPECT_EQ(g_heard, 2);
}

TEST(ClassWideTest, AnEngineStartsCleanAfterStateSetWithNoEngine) {
  g_loaded.Add(&Hear);
  g_counts.switches = 4;
  engine::Engine engine;
  EXPECT_TRUE(g_loaded.empty());
  EXPECT_EQ(g_counts.switches, 0);
}

TEST(ClassWideTest, AnEndingEngineLeavesNothingBehind) {
  {
    engine::Engine engine;
    g_loaded.Add(&Hear);
    g_counts.firstLoad = false;
  }
  EXPECT_TRUE(g_loaded.empty());
  EXPECT_TRUE(g_counts.firstLoad);
}

TEST(ClassWideTest, TheValueLastsAcrossSceneLoadsWhileItsEngineLives) {
  engine::Engine engine;
  engine.scenes().ResetActive("Menu");
  g_counts.switches = 5;
  g_loaded.Add(&Hear);
  // Replacing the active scene and running a frame stands in for a level change; the same engine
  // lives on, so the 5 and the one listener must remain.
  engine.scenes().ResetActive("Level");
  engine.RunFrame(1.0 / 60.0);
  EXPECT_EQ(g_counts.switches, 5);
  EXPECT_EQ(g_loaded.size(), 1u);
}

}  // namespace
