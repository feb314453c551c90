/*
 * Builds small object trees in a scene and checks how transforms combine local values with those
 * of the parent, how objects are found by path, and how changes are stamped. The stamp tests share
 * one pattern: read the change clock or a stamp, act, then compare. A change has to raise the
 * stamp on the object and its ancestors up to the root, so one look at a root tells whether
 * anything below it moved. The table of cases drives one parameterised test over a tree that its
 * fixture builds anew for each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

// Compares axis by axis, so a failure names the component that is off. The tolerance is absolute,
// which suits the small coordinates used here.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldValuesFollowTheParentAndReparentingKeepsThemWhenAsked) {
  auto* parent = scene().CreateObject("P");
  auto* child = scene().CreateObject("C", &parent->transform());
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  // The parent's 90 degree turn about Y carries local -Z to world -X, so {0, 0, -1} becomes {-1,
  // 0, 0}, and adding the parent's {10, 0, 0} gives {9, 0, 0}.
  child->transform().SetLocalPosition({0, 0, -1});  // one unit forward of the parent
  ExpectNear(child->transform().position(), {9, 0, 0});
  ExpectNear(parent->transform().forward(), {-1, 0, 0});
  // With true the world pose is kept and the local values are recomputed. The child becomes a
  // second root beside the parent.
  child->transform().SetParent(nullptr, true);
  ExpectNear(child->transform().position(), {9, 0, 0});
  EXPECT_EQ(child->transform().parent(), nullptr);
  EXPECT_EQ(scene().roots().size(), 2u);
  // With false the local values are kept instead, so {9, 0, 0} is now read relative to the turned
  // parent and the world position jumps to {10, 0, -9}.
  child->transform().SetParent(&parent->transform(), false);
  ExpectNear(child->transform().localPosition(), {9, 0, 0});
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  auto* o = scene().CreateObject("O");
  o->transform().SetPosition({1, 2, 3});
  o->transform().LookAt({1, 2, 10});
  ExpectNear(o->transform().forward(), {0, 0, 1});
  o->transform().LookAt({1, 50, 3});  // straight up: a fallback up vector is used
  ExpectNear(o->transform().forward(), {0, 1, 0});
}

TEST_F(TransformTest, FindWalksNamesAndRefusesCycles) {
  auto* a = scene().CreateObject("A");
  auto* b = scene().CreateObject("B", &a->transform());
  auto* c = scene().CreateObject("C", &b->transform());
  // The path starts below the object it is called on, so A itself is not named. FindDeep takes a
  // bare name and reaches the grandchild, while the scene's Find starts at a root's name and
  // returns the object, not its transform.
  EXPECT_EQ(a->transform().Find("B/C"), &c->transform());
  EXPECT_EQ(a->transform().Find("B/X"), nullptr);
  EXPECT_EQ(a->transform().FindDeep("C"), &c->transform());
  EXPECT_EQ(scene().Find("A/B/C"), c);
  engine::LogCapture log;
  // C already hangs below A, so this would close a loop and a walk up the parents would not end.
  // The call has to leave A a root and log why.
  a->transform().SetParent(&c->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_TRUE(log.Contains("own descendant"));
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 270, 0), glm::vec3(45, 0, 80)}) {
    const glm::vec3 back = engine::QuatToEuler(engine::EulerToQuat(e));
    // Compares what the rotations do to a vector, not the angles, because different Euler triples
    // can describe one rotation: 270 degrees about Y may come back as -90.
    ExpectNear(engine::EulerToQuat(back) * glm::vec3(1, 2, 3), engine::EulerToQuat(e) * glm::vec3(1, 2, 3));
  }
}

// An empty component that gives the stamp cases something to add, switch off and destroy.
class Marker : public engine::Component {
  TUMBLE_COMPONENT(Marker)
};

// A small tree for the change stamps: Root with children A (holding A1) and B.
struct StampTree {
  engine::GameObject* root;
  engine::GameObject* a;
  engine::GameObject* a1;
  engine::GameObject* b;
};

struct StampCase {
  std::string name;
  std::function<void(StampTree&)> change;
  // Called after the change has been made, so the walk from this object follows the parent links
  // as they are then.
  std::function<engine::GameObject*(StampTree&)> changed;  // the deepest object the change is about
  // When true, the check that B kept its stamp is skipped. It does not assert that B's stamp rose.
  bool reachesB = false;                                   // B's subtree changes too
};

std::ostream& operator<<(std::ostream& os, const StampCase& c) { return os << c.name; }

class TransformStamps : public EngineTest, public testing::WithParamInterface<StampCase> {
 protected:
  TransformStamps() {
    tree.root = scene().CreateObject("Root");
    tree.a = scene().CreateObject("A", &tree.root->transform());
    tree.a1 = scene().CreateObject("A1", &tree.a->transform());
    tree.b = scene().CreateObject("B", &tree.root->transform());
    // The component cases look this Marker up without a null check, so it has to exist before they
    // run.
    tree.a1->AddComponent<Marker>();
    tree.a1->transform().SetLocalPosition({1, 2, 3});
  }
  StampTree tree;
};

// Each case must really alter something, since setting an equal value stamps nothing.
// PositionAndRotation repeats the fixture's {1, 2, 3}, so its rotation alone makes the change.
// ObjectDestroyed still reads A1 right after Destroy and relies on the object outliving that call.
// MovedAway looks at A, the parent that lost a child.
const StampCase kStampCases[] = {
    {"LocalPosition",
     [](StampTree& t) {
       t.a1->transform().SetLocalPosition({1, 2, 4});
     },
     [](StampTree& t) { return t.a1; }},
    {"LocalRotation",
     [](StampTree& t) {
       t.a1->transform().SetLocalEulerAngles({0, 0, 10});
     },
     [](StampTree& t) { return t.a1; }},
    {"LocalScale",
     [](StampTree& t) {
       t.a1->transform().SetLocalScale({2, 2, 2});
     },
     [](StampTree& t) { return t.a1; }},
    {"WorldPosition",
     [](StampTree& t) {
       t.a1->transform().SetPosition({5, 5, 5});
     },
     [](StampTree& t) { return t.a1; }},
    {"PositionAndRotation",
     [](StampTree& t) {
       t.a1->transform().SetLocalPositionAndRotation({1, 2, 3}, engine::EulerToQuat({0, 30, 0}));
     },
     [](StampTree& t) { return t.a1; }},
    {"Deactivated", [](StampTree& t) { t.a1->SetActive(false); }, [](StampTree& t) { return t.a1; }},
    {"ParentDeactivated", [](StampTree& t) { t.a->SetActive(false); }, [](StampTree& t) { return t.a1; }},
    {"ComponentAdded", [](StampTree& t) { t.a1->AddComponent<Marker>(); }, [](StampTree& t) { return t.a1; }},
    {"ComponentSwitchedOff", [](StampTree& t) { t.a1->GetComponent<Marker>()->SetEnabled(false); },
     [](StampTree& t) { return t.a1; }},
    {"ComponentDestroyed", [](StampTree& t) { engine::Engine::Get().Destroy(t.a1->GetComponent<Marker>()); },
     [](StampTree& t) { return t.a1; }},
    {"ObjectDestroyed", [](StampTree& t) { engine::Engine::Get().Destroy(t.a1); }, [](StampTree& t) { return t.a1; }},
    {"ChildAdded", [](StampTree& t) { t.a1->scene().CreateObject("New", &t.a1->transform()); },
     [](StampTree& t) { return t.a1; }},
    {"Reparented", [](StampTree& t) { t.b->transform().SetParent(&t.a1->transform(), false); },
     [](StampTree& t) { return t.a1; }, true},
    {"MovedAway", [](StampTree& t) { t.a1->transform().SetParent(&t.b->transform()); },
     [](StampTree& t) { return t.a; }, true},
    {"SiblingOrder", [](StampTree& t) { t.b->transform().SetAsFirstSibling(); }, [](StampTree& t) { return t.root; },
     true},
};

TEST_P(TransformStamps, AChangeStampsTheObjectAndEveryAncestorPastWhatWasSeen) {
  // Read after the fixture has built the tree and before the change, so stamps from the setup
  // cannot pass for the new one.
  const std::uint64_t seen = engine::Transform::ChangeClock();
  const std::uint64_t untouched = tree.b->transform().changeStamp();
  GetParam().change(tree);
  for (engine::Transform* t = &GetParam().changed(tree)->transform(); t; t = t->parent()) {
    EXPECT_GT(t->changeStamp(), seen) << t->Path();
  }
  if (!GetParam().reachesB) {
    EXPECT_EQ(tree.b->transform().changeStamp(), untouched) << "a sibling's subtree did not change";
  }
  // No stamp may run ahead of the clock. Otherwise a reader that saved the clock as seen would
  // find the same change again later.
  EXPECT_LE(tree.root->transform().changeStamp(), engine::Transform::ChangeClock());
}

INSTANTIATE_TEST_SUITE_P(EverySetter, TransformStamps, testing::ValuesIn(kStampCases),
                         [](const testing::TestParamInfo<StampCase>& info) { return info.param.name; });

TEST_F(TransformTest, SettingWhatIsThereStampsNothing) {
  auto* parent = scene().CreateObject("P");
  auto* child = scene().CreateObject("C", &parent->transform());
  child->transform().SetLocalPosition({1, 2, 3});
  child->transform().SetLocalEulerAngles({0, 45, 0});
  child->transform().SetLocalScale({2, 2, 2});
  // A change to the child would climb to the parent, so this one stamp watches both objects
  // through the calls below.
  const std::uint64_t before = parent->transform().changeStamp();
  child->transform().SetLocalPosition({1, 2, 3});
  // Hands back the stored quaternion, so the values are bit for bit the same and no rounding from
  // an Euler conversion can look like a change.
  child->transform().SetLocalRotation(child->transform().localRotation());
  child->transform().SetLocalScale({2, 2, 2});
  child->transform().SetAsFirstSibling();  // it is the only child
  child->transform().SetParent(&parent->transform());
  child->SetActive(true);
  EXPECT_EQ(parent->transform().changeStamp(), before);

  // A zero of the other sign is a change: it can show in what is written out.
  child->transform().SetLocalPosition({1, 2, 3});
  // -0.0f == 0.0f is true, so a setter that compared with == would miss this. The sign is then
  // read with signbit for the same reason.
  parent->transform().SetLocalPosition({-0.0f, 0.0f, 0.0f});
  EXPECT_GT(parent->transform().changeStamp(), before);
  EXPECT_TRUE(std::signbit(parent->transform().localPosition().x));
}

}  // namespace
