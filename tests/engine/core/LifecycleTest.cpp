/*
 * Pins down the order in which components get their lifecycle calls as objects are built, switched
 * on and off, and destroyed. Recorders write lines of the form "label.Call" into one shared
 * journal, and the tests compare it with exact lists. Time moves only through Step, so a test sees
 * the immediate effects of a call first and the per-frame effects after stepping. The journal is
 * cleared between phases, so an expected list covers just what happened since the last clear.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using engine::GameObject;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Adds a Recorder from inside its own first Update, to show how a component that arrives in the
// middle of a frame is phased in. The spawned flag limits this to one Recorder, so later frames
// add no further "New" lines.
struct Spawner : engine::Component {
  TUMBLE_COMPONENT(Spawner)
  std::vector<std::string>* journal = nullptr;
  void Update() override {
    if (spawned) return;
    spawned = true;
    auto r = std::make_unique<Recorder>();  // set up before AddComponent awakes it
    r->journal = journal;
    r->label = "New";
    gameObject().AddComponent(std::move(r));
  }
  bool spawned = false;
};

class LifecycleTest : public EngineTest {
 protected:
  // The journal is attached only after AddComponent returns. On an active object Awake and
  // OnEnable have run by then and leave no lines; a test that wants to see them must add to an
  // inactive object and activate it later.
  Recorder* Add(GameObject* o, const std::string& label) {
    auto* r = o->AddComponent<Recorder>();
    r->journal = &journal;
    r->label = label;
    return r;
  }
};

TEST_F(LifecycleTest, NewHierarchyAwakesObjectByObjectThenStartsBeforeFirstUpdate) {
  // Built inactive so the whole tree exists before anything awakes, as a template copy would.
  GameObject* root = scene().CreateObjectInactive("Root");
  Add(root, "A");
  Add(root, "B");
  GameObject* child = scene().CreateObject("Child", &root->transform());
  Add(child, "C");
  // One call awakes the whole tree, parent before child. Each component gets its OnEnable straight
  // after its own Awake, not after all the Awakes.
  root->SetActive(true);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"}));
  journal.clear();
  Step(1, 0.02);  // exactly one fixed step
  // Every Start comes before the first FixedUpdate, and each phase visits all three components
  // before the next phase begins.
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Start", "B.Start", "C.Start", "A.FixedUpdate", "B.FixedUpdate",
                                               "C.FixedUpdate", "A.Update", "B.Update", "C.Update", "A.LateUpdate",
                                               "B.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationChangesEnableAndDisableTheSubtreeButAwakeAndStartOnlyOnce) {
  GameObject* root = scene().CreateObject("Root");
  Add(root, "P");
  GameObject* child = scene().CreateObject("Child", &root->transform());
  Add(child, "C");
  Step();
  journal.clear();
  root->SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  journal.clear();
  Step();
  EXPECT_TRUE(journal.empty()) << "inactive objects get no updates";
  // The child's own flag is cleared while the root is still inactive, so this writes nothing.
  // Activating the root then enables P alone, and C returns only once its own flag is set again.
  child->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"P.OnEnable"}));
  journal.clear();
  child->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"C.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectAwakesOnlyWhenActivated) {
  GameObject* o = scene().CreateObject("O");
  o->SetActive(false);
  Recorder* r = Add(o, "R");
  EXPECT_TRUE(journal.empty());
  // Disabled before the object was ever active, so activation gives it Awake but neither OnEnable
  // nor Start.
  r->SetEnabled(false);
  o->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"R.Awake"})) << "a disabled component awakes but is not enabled";
  journal.clear();
  Step();
  EXPECT_TRUE(journal.empty()) << "no Start while disabled";
  r->SetEnabled(true);
  Step();
  // Only the first two entries are checked, because the update calls of the same frame follow
  // them.
  EXPECT_EQ(journal.front(), "R.OnEnable");
  EXPECT_EQ(journal[1], "R.Start");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndThenRefsReadNull) {
  GameObject* o = scene().CreateObject("Doomed");
  GameObject* child = scene().CreateObject("Child", &o->transform());
  Recorder* r = Add(o, "D");
  Add(child, "K");
  // Refs turn null when their target goes. The raw pointers o, child and r dangle after the second
  // Step and must not be used there.
  engine::Ref<GameObject> ref(o);
  engine::Ref<Recorder> rref(r);
  engine::Ref<GameObject> childRef(child);
  Step();
  journal.clear();
  // Marks the object and its child at once, while the teardown itself waits for the frame end.
  engine::Destroy(o);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(o->destroying());
  EXPECT_TRUE(child->destroying());
  // The default frame of 1/60 s left 0.0167 s towards the next 0.02 s fixed step; 0.001 more makes
  // 0.0177, still short of one.
  Step(1, 0.001);  // a frame without a fixed step
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rref);
  EXPECT_FALSE(childRef);
  // Doomed objects still get their full last frame. Teardown then finishes one object, OnDisable
  // followed by OnDestroy, before it moves on to the child.
  EXPECT_EQ(journal, (std::vector<std::string>{"D.Update", "K.Update", "D.LateUpdate", "K.LateUpdate", "D.OnDisable",
                                               "D.OnDestroy", "K.OnDisable", "K.OnDestroy"}));
  EXPECT_TRUE(scene().roots().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject* o = scene().CreateObject("Later");
  engine::Ref<GameObject> ref(o);
  engine::Destroy(o, 0.5f);
  Step(29);  // 0.483 s
  EXPECT_TRUE(ref);
  // 31 frames make 0.517 s. Stopping at 30 would land on 0.5 s exactly, where rounding could
  // decide the result.
  Step(2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
  GameObject* o = scene().CreateObject("Keep");
  Recorder* r = Add(o, "R");
  engine::Ref<Recorder> rref(r);
  Step();
  engine::Destroy(r);
  // Lookup skips the component as soon as Destroy is called, though it is freed only at the next
  // frame end, which is why rref is checked after the Step.
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "a destroyed component is no longer found";
  Step();
  EXPECT_FALSE(rref);
  EXPECT_TRUE(o->components().empty());
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextPhaseNotTwice) {
  GameObject* o = scene().CreateObject("S");
  o->AddComponent<Spawner>()->journal = &journal;
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"New.Awake", "New.OnEnable"}))
      << "nothing runs before Start, which comes at the next phase that starts components";
  journal.clear();
  // The earlier frame's 0.0167 s plus 0.001 s stays below 0.02 s, so the list has no FixedUpdate.
  // A single "New.Update" shows that the late arrival is not run twice.
  Step(1, 0.001);  // no fixed step
  EXPECT_EQ(journal, (std::vector<std::string>{"New.Start", "New.Update", "New.LateUpdate"}));
}

}  // namespace
