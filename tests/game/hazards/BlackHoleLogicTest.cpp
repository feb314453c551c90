/*
 * Places weightless body parts around a black hole, runs single physics steps and reads the speeds
 * the hole gave them. The hole alternates between two phases, pulling parts in and pushing them
 * out, and pushing() reports the present one. A part near the centre switches it to pushing, and a
 * part far enough out switches it back. Since nothing else moves the parts, each change of
 * velocity can be traced to one sweep of the hole.
 */
#include "game/hazards/BlackHoleLogic.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "HazardFixture.h"
#include "game/hazards/FieldSweep.h"

namespace game {
namespace {

class BlackHoleLogicTest : public testing::HazardTest {
 protected:
  BlackHoleLogic* CreateHole(float radius, float power, engine::Curve attraction = engine::Curve::Constant(1.0f)) {
    engine::GameObject* object = scene().CreateObjectInactive("BlackHole");
    auto* hole = object->AddComponent<BlackHoleLogic>();
    hole->radius = radius;
    hole->power = power;
    hole->curvePowerAttraction = std::move(attraction);
    object->SetActive(true);
    return hole;
  }
};

TEST_F(BlackHoleLogicTest, ReachesAboveTheCentreAtAnyHeightAndBelowOnlyWithinTheRadius) {
  struct Case {
    const char* name;
    glm::vec3 position;
    bool reached;
  };
  // The radius is 1. Above the centre only the horizontal distance counts, so 0.5 is in and 1.6 is
  // out. Below it the full distance counts: (0.3, -1.2) is about 1.24 away and out of reach
  // although its horizontal distance is only 0.3.
  const std::vector<Case> cases = {{"HighAbove", {0.5f, 40.0f, 0.0f}, true},
                                   {"JustBelow", {0.0f, -0.8f, 0.0f}, true},
                                   {"FarBelow", {0.0f, -1.5f, 0.0f}, false},
                                   {"BelowBesideTheColumn", {0.3f, -1.2f, 0.0f}, false},
                                   {"OutsideTheColumn", {1.6f, 5.0f, 0.0f}, false}};
  std::vector<BodyPartsLogic*> parts;
  for (const Case& c : cases) parts.push_back(CreatePart(c.name, c.position));
  engine::GameObject* prop = scene().CreateObjectInactive("Prop");  // a body part without the tag
  prop->transform().SetPosition({0.0f, 3.0f, 0.0f});
  prop->AddComponent<engine::Rigidbody>()->useGravity = false;
  prop->AddComponent<engine::SphereCollider>()->radius = 0.1f;
  auto* untagged = prop->AddComponent<BodyPartsLogic>();
  prop->SetActive(true);

  // Normalised distance as the factor: the high part (40 radii away) gets 40 × the power.
  CreateHole(1.0f, 1.0f, engine::Curve::Linear(0.0f, 0.0f, 100.0f, 100.0f));
  PhysicsSteps(1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const float speed = glm::length(Velocity(parts[i]));
    if (cases[i].reached) {
      // With radius and power both 1 and a curve that returns its input, the speed gained equals
      // the distance: 0.8 for JustBelow and about 40 for HighAbove.
      const float d = glm::length(cases[i].position);
      EXPECT_NEAR(speed, d, 1e-3f) << cases[i].name;
      EXPECT_GT(glm::dot(Velocity(parts[i]), -cases[i].position), 0.0f) << cases[i].name << " moves inward";
    } else {
      EXPECT_EQ(speed, 0.0f) << cases[i].name;
    }
  }
  EXPECT_EQ(glm::length(Velocity(untagged)), 0.0f) << "only parts tagged Player are moved";
}

TEST_F(BlackHoleLogicTest, ActsInTheFirstPhysicsStepAndEveryThirdAfter) {
  BodyPartsLogic* part = CreatePart("Part", {0.0f, 3.0f, 0.0f});
  CreateHole(5.0f, 1.0f);
  std::vector<float> speeds;
  for (int i = 0; i < 8; ++i) {
    PhysicsSteps(1);
    speeds.push_back(glm::length(Velocity(part)));
  }
  // Sweeps fall in steps 1, 4 and 7, and each adds 1 to the speed.
  const std::vector<float> expected = {1, 1, 1, 2, 2, 2, 3, 3};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(speeds[i], expected[i], 1e-4f) << "step " << i + 1;
}

TEST_F(BlackHoleLogicTest, APartAtTheCoreTurnsTheRestOfTheSameSweepOutward) {
  BodyPartsLogic* core = CreatePart("Core", {0.0f, 0.05f, 0.0f});  // within 2 % of 5
  BodyPartsLogic* high = CreatePart("High", {0.0f, 8.0f, 0.0f});   // found later in the sweep
  BlackHoleLogic* hole = CreateHole(5.0f, 2.0f);
  PhysicsSteps(1);
  EXPECT_LT(Velocity(core).y, 0.0f) << "the core part is still attracted";
  // Both switches happen in one sweep. The core part at 0.05 lies within 0.1 and starts the push;
  // the high part at 8 is then pushed, and being beyond 2 it ends the push again.
  EXPECT_NEAR(Velocity(high).y, 2.0f, 1e-4f) << "the later part is already pushed away";
  EXPECT_FALSE(hole->pushing()) << "the pushed part beyond 40 % of the radius turned it back";
}

TEST_F(BlackHoleLogicTest, KeepsItsPhaseWhileNothingIsInReach) {
  BodyPartsLogic* core = CreatePart("Core", {0.0f, 0.05f, 0.0f});
  BlackHoleLogic* hole = CreateHole(5.0f, 0.1f);
  PhysicsSteps(1);
  ASSERT_TRUE(hole->pushing());
  // Taken out of reach before the next sweep in step 4, so the sweeps in steps 4 and 7 find no
  // part that could switch the phase.
  core->transform().SetPosition({50.0f, 0.0f, 0.0f});
  PhysicsSteps(6);
  EXPECT_TRUE(hole->pushing());
  EXPECT_TRUE(SweepBodyParts({0, 0, 0}, 5.0f).empty());
}

TEST_F(BlackHoleLogicTest, PushesOutUntilAPartIsBeyondFortyPercentThenGathersAgain) {
  BodyPartsLogic* part = CreatePart("Part", {0.0f, 0.05f, 0.0f});
  BlackHoleLogic* hole = CreateHole(5.0f, 1.0f);
  engine::Curve flat = engine::Curve::Constant(1.0f);
  hole->curvePowerPush = flat;
  PhysicsSteps(1);
  ASSERT_TRUE(hole->pushing());
  bool sawGatherAgain = false;
  // The limit of 600 steps, 12 s of game time, makes a hole that never turns back fail the test
  // instead of hanging it.
  for (int i = 0; i < 600 && !sawGatherAgain; ++i) {
    PhysicsSteps(1);
    if (!hole->pushing()) {
      sawGatherAgain = true;
      // 40 % of 5 is 2. The slack of 0.1 allows for the position being read after the step, while
      // the phase is chosen within it.
      EXPECT_GT(glm::length(part->transform().position()), 2.0f - 0.1f);
    }
  }
  EXPECT_TRUE(sawGatherAgain);
}

}  // namespace
}  // namespace game
