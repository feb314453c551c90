/*
 * Checks that a turbine pushes tagged body parts inside its trigger box along one fixed direction,
 * at a rate that does not depend on the length of the physics step. Each test builds the turbine,
 * places parts inside or outside the box, runs fixed steps and reads the velocities gained.
 */
#include "game/hazards/TurbineLogic.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "HazardFixture.h"
#include "engine/physics/BoxCollider.h"

namespace game {
namespace {

/// A turbine at the origin with a 10 m trigger box, blowing towards an end point on −Z.
class TurbineLogicTest : public testing::HazardTest {
 protected:
  // The object stays inactive until the box, end point and power are set, because the direction is
  // taken from the end point once and later moves of it are ignored. The box is centred on the
  // origin, so it reaches 5 m along each axis.
  TurbineLogic* CreateTurbine(float powerPush) {
    engine::GameObject* object = scene().CreateObjectInactive("Turbine");
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->size = {10.0f, 10.0f, 10.0f};
    box->isTrigger = true;
    engine::GameObject* end = scene().CreateObject("End", &object->transform());
    end->transform().SetLocalPosition({0.0f, 0.0f, -4.0f});
    auto* turbine = object->AddComponent<TurbineLogic>();
    turbine->powerPush = powerPush;
    turbine->length = 5.0f;
    turbine->endPoint = end;
    object->SetActive(true);
    return turbine;
  }

  /// The speed a part gains in one second of steps of `step` seconds.
  float SpeedAfterOneSecond(float step) {
    engine.time().SetFixedDeltaTime(step);
    CreateTurbine(2.0f);
    BodyPartsLogic* part = CreatePart("Part", {0.0f, 0.0f, -1.0f});
    // Rounded because 1 / step is not exact in floats, and cutting it off could lose a step: 0.02
    // gives 50 steps, 0.005 gives 200.
    const int steps = static_cast<int>(std::lround(1.0f / step));
    Step(steps, step);
    EXPECT_NEAR(Velocity(part).x, 0.0f, 1e-4f);
    EXPECT_NEAR(Velocity(part).y, 0.0f, 1e-4f);
    return -Velocity(part).z;
  }
};

TEST_F(TurbineLogicTest, PushesTheSameAmountPerSecondAtTwentyMillisecondSteps) {
  EXPECT_NEAR(SpeedAfterOneSecond(0.02f), 2.0f, 0.05f);
}

TEST_F(TurbineLogicTest, PushesTheSameAmountPerSecondAtFiveMillisecondSteps) {
  EXPECT_NEAR(SpeedAfterOneSecond(0.005f), 2.0f, 0.05f);
}

TEST_F(TurbineLogicTest, DirectionIsFixedAtCreationAndOnlyTaggedPartsAreBlown) {
  TurbineLogic* turbine = CreateTurbine(10.0f);
  turbine->endPoint->transform().SetPosition({30.0f, 0.0f, 0.0f});  // too late to matter
  BodyPartsLogic* part = CreatePart("Part", {1.0f, 0.0f, 0.0f});
  part->gameObject().SetTag("Untagged");
  BodyPartsLogic* tagged = CreatePart("Tagged", {-1.0f, 1.0f, 1.0f});
  PhysicsSteps(10);
  EXPECT_EQ(glm::length(Velocity(part)), 0.0f);
  const glm::vec3 v = Velocity(tagged);
  EXPECT_GT(-v.z, 0.5f);
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f) << "the same direction for every part, wherever it is";
  // The direction keeps the end point's 4 m offset and is not scaled to unit length.
  EXPECT_NEAR(turbine->direction().z, -4.0f, 1e-5f);
}

TEST_F(TurbineLogicTest, PartsOutsideTheVolumeAreNotBlown) {
  CreateTurbine(10.0f);
  // At 8 m the part is beyond the box's 5 m half size.
  BodyPartsLogic* outside = CreatePart("Outside", {0.0f, 0.0f, 8.0f});
  PhysicsSteps(10);
  EXPECT_EQ(glm::length(Velocity(outside)), 0.0f);
}

}  // namespace
}  // namespace game
