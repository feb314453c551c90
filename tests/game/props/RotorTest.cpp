/*
 * Checks two spinning components by comparing the final rotation with one computed directly. Rotor
 * is stepped at two fixed step lengths and must turn by its speed alone, about its local axis;
 * Rotator is run at several frame lengths and time scales. AngleBetween measures the error in
 * degrees for both.
 */
#include "game/props/Rotor.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "../hazards/HazardFixture.h"
#include "game/props/Rotator.h"

namespace game {
namespace {

using RotorTest = testing::HazardTest;

// The dot product of unit quaternions is the cosine of half the angle: 0.7071 gives 90°. The
// absolute value is needed because q and -q are the same rotation, and the cap at 1 keeps a
// rounding excess from making acos return NaN.
float AngleBetween(glm::quat a, glm::quat b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST_F(RotorTest, TurnsBySpeedTimesTheStepAboutItsOwnAxisWhateverTheStepLength) {
  for (const float step : {0.02f, 0.01f}) {
    engine.time().SetFixedDeltaTime(step);
    engine::GameObject* object = scene().CreateObjectInactive("Rotor");
    const glm::quat start = engine::EulerToQuat({0.0f, 90.0f, 0.0f});
    object->transform().SetLocalRotation(start);
    auto* rotor = object->AddComponent<Rotor>();
    rotor->speedRotate = 45.0f;
    rotor->rotateVelocity = {0.0f, 0.0f, 3.0f};  // only the direction counts
    object->SetActive(true);
    // Two seconds at 45° per second make 90°, in 100 or 200 steps. Rounding matters, since a
    // quotient just under 200 would lose a step if truncated.
    Step(static_cast<int>(std::lround(2.0f / step)), step);
    // Multiplying on the right turns about the object's own Z, which the start rotation has swung
    // away from the world's Z.
    const glm::quat expected = start * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    EXPECT_LT(AngleBetween(object->transform().localRotation(), expected), 0.05f) << step;
    engine::Destroy(object);
    Step(1, step);
  }
}

TEST_F(RotorTest, AZeroAxisStandsStill) {
  engine::GameObject* object = scene().CreateObjectInactive("Rotor");
  auto* rotor = object->AddComponent<Rotor>();
  rotor->rotateVelocity = {0.0f, 0.0f, 0.0f};
  object->SetActive(true);
  Step(10, 0.02);
  // Normalising a zero vector would give NaN; the exact comparison catches that as well as any
  // drift.
  EXPECT_EQ(object->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(RotorTest, RotatorTurnsAHundredTimesItsSpeedPerSecondOfGameTime) {
  struct Case {
    double dt;
    int frames;
    float timeScale;
    float degrees;
  };
  // The first three rows each come to 0.5 s of game time, hence 150°; the last has time stopped.
  const std::vector<Case> cases = {{1.0 / 60.0, 30, 1.0f, 150.0f},
                                   {1.0 / 20.0, 10, 1.0f, 150.0f},
                                   {1.0 / 60.0, 60, 0.5f, 150.0f},
                                   {1.0 / 60.0, 30, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    engine.time().SetTimeScale(c.timeScale);
    engine::GameObject* object = scene().CreateObject("Rotator");
    object->AddComponent<Rotator>();  // speed 3: 300° per second
    Step(c.frames, c.dt);
    const glm::quat expected = glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1));
    EXPECT_LT(AngleBetween(object->transform().localRotation(), expected), 0.05f) << c.dt << " " << c.timeScale;
    engine::Destroy(object);
  }
}

}  // namespace
}  // namespace game
