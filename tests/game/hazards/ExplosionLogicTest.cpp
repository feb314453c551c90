/*
 * Sets off an explosion of radius 5 and power 10 beside weightless parts and reads their
 * velocities after it. It can go off by itself when the object starts or through a call by name,
 * and the tests cover both ways.
 */
#include "game/hazards/ExplosionLogic.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "HazardFixture.h"
#include "engine/core/Operations.h"

namespace game {
namespace {

class ExplosionLogicTest : public testing::HazardTest {
 protected:
  ExplosionLogic* CreateExplosion(bool playOnStart, engine::Curve curve = engine::Curve::Constant(1.0f)) {
    engine::GameObject* object = scene().CreateObjectInactive("Explosion");
    auto* blast = object->AddComponent<ExplosionLogic>();
    blast->radiusExplosion = 5.0f;
    blast->powerExplosion = 10.0f;
    blast->curvePower = std::move(curve);
    blast->playOnStart = playOnStart;
    object->SetActive(true);
    return blast;
  }
};

TEST_F(ExplosionLogicTest, ReplacesTheVelocityOfEveryPartItReaches) {
  BodyPartsLogic* flying = CreatePart("Flying", {2.0f, 0.0f, 0.0f});
  BodyPartsLogic* far = CreatePart("Far", {7.0f, 0.0f, 0.0f});
  PhysicsSteps(1);
  // A flight across the blast's direction shows whether the old velocity is replaced: adding would
  // leave -30 on z.
  flying->rigidbody()->SetVelocity({0.0f, 0.0f, -30.0f});
  CreateExplosion(true);
  PhysicsSteps(1);
  const glm::vec3 v = Velocity(flying);
  EXPECT_NEAR(v.x, 10.0f, 1e-3f);
  EXPECT_NEAR(v.y, 0.0f, 1e-3f);
  EXPECT_NEAR(v.z, 0.0f, 1e-3f) << "the earlier flight is gone, not added to";
  EXPECT_EQ(glm::length(Velocity(far)), 0.0f);
  PhysicsSteps(5);
  EXPECT_NEAR(Velocity(flying).x, 10.0f, 1e-3f) << "it acts once";
}

TEST_F(ExplosionLogicTest, StrengthFollowsTheCurveOverTheNormalisedDistance) {
  BodyPartsLogic* part = CreatePart("Part", {0.0f, 0.0f, 2.5f});
  PhysicsSteps(1);
  CreateExplosion(true, engine::Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
  PhysicsSteps(1);
  // 2.5 of 5 is a normalised distance of 0.5, where the falling curve gives 0.5, and 0.5 × 10 = 5.
  EXPECT_NEAR(Velocity(part).z, 5.0f, 1e-3f) << "halfway out: half the power";
}

TEST_F(ExplosionLogicTest, WithoutPlayOnStartOnlyACallSetsItOff) {
  BodyPartsLogic* part = CreatePart("Part", {0.0f, 1.0f, 0.0f});
  PhysicsSteps(1);
  ExplosionLogic* blast = CreateExplosion(false);
  PhysicsSteps(3);
  EXPECT_EQ(glm::length(Velocity(part)), 0.0f);
  EXPECT_TRUE(engine::InvokeOperation(blast->gameObject(), "Explosion")) << "an animation event may call it";
  // No step runs between the call and this check, so the velocity must change within the call
  // itself.
  EXPECT_NEAR(Velocity(part).y, 10.0f, 1e-3f);
  EXPECT_FALSE(engine::InvokeOperation(blast->gameObject(), "Explode"));
}

}  // namespace
}  // namespace game
