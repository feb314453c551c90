/*
 * Lets a cannon fire by itself and checks the rhythm, origin and rotation of its shots. Shots are
 * found by the name their template gives the root object, and ShotTimes turns the growing number
 * of them into firing times. It therefore relies on no shot disappearing while it counts.
 */
#include "game/hazards/CannonLogic.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "HazardFixture.h"

namespace game {
namespace {

/// A cannon whose ball is a plain named object, with its muzzle on a child.
class CannonLogicTest : public testing::HazardTest {
 protected:
  CannonLogic* CreateCannon(float minDelay, float maxDelay) {
    engine::GameObject* object = scene().CreateObjectInactive("Cannon");
    engine::GameObject* muzzle = scene().CreateObject("Muzzle", &object->transform());
    muzzle->transform().SetPosition({1.0f, 2.0f, 3.0f});
    muzzle->transform().SetRotation(engine::EulerToQuat({10.0f, 40.0f, 0.0f}));
    auto* cannon = object->AddComponent<CannonLogic>();
    cannon->prefabBall = MakeTemplate("Shot", [](engine::GameObject&) {});
    cannon->pointShoot = muzzle;
    cannon->minDelayBetweenShoots = minDelay;
    cannon->maxDelayBetweenShoots = maxDelay;
    object->SetActive(true);
    return cannon;
  }

  std::vector<engine::GameObject*> Shots() { return Roots("Shot"); }

  /// The game times of the frames in which a shot left, over `frames` frames of `dt`.
  std::vector<double> ShotTimes(int frames, double dt) {
    std::vector<double> times;
    std::size_t seen = Shots().size();
    for (int i = 0; i < frames; ++i) {
      Step(1, dt);
      const std::size_t now = Shots().size();
      EXPECT_LE(now, seen + 1) << "at most one ball per frame";
      if (now > seen) times.push_back(engine.time().time());
      seen = now;
    }
    return times;
  }
};

TEST_F(CannonLogicTest, EqualBoundsFireAtExactlyThatIntervalStartingOneIntervalAfterCreation) {
  const double created = engine.time().time();
  CreateCannon(0.5f, 0.5f);
  // 17 frames of 0.125 s reach 2.125 s, enough for shots at 0.5, 1, 1.5 and 2 s. The frame length
  // is exact in binary, so the times can be compared without a tolerance.
  const std::vector<double> times = ShotTimes(17, 0.125);
  ASSERT_EQ(times.size(), 4u);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i] - created, 0.5 * static_cast<double>(i + 1));
}

TEST_F(CannonLogicTest, TheBallLeavesFromTheMuzzleWithItsRotation) {
  CreateCannon(0.25f, 0.25f);
  // 0.375 s lies between the first shot at 0.25 s and the second at 0.5 s.
  Step(3, 0.125);
  const std::vector<engine::GameObject*> shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_LT(glm::distance(shots[0]->transform().position(), glm::vec3(1, 2, 3)), 1e-5f);
  const glm::quat expected = engine::EulerToQuat({10.0f, 40.0f, 0.0f});
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_GT(std::abs(glm::dot(shots[0]->transform().rotation(), expected)), 0.99999f);
  EXPECT_EQ(shots[0]->transform().parent(), nullptr);
}

TEST_F(CannonLogicTest, RandomDelaysStayWithinTheBounds) {
  CreateCannon(1.0f, 2.0f);
  double last = engine.time().time();
  const std::vector<double> times = ShotTimes(400, 0.05);
  ASSERT_GE(times.size(), 5u);
  for (double t : times) {
    EXPECT_GE(t - last, 1.0 - 1e-9);
    // A shot waits for the next frame, so a gap may exceed the upper bound by one frame of 0.05 s.
    EXPECT_LE(t - last, 2.0 + 0.05 + 1e-9);
    last = t;
  }
}

TEST_F(CannonLogicTest, AFrameLongerThanManyDelaysFiresOneBall) {
  CreateCannon(0.01f, 0.01f);
  Step(1, engine::Time::kMaximumDeltaTime);
  // Delays that passed within the long frame are not made up for with extra balls.
  EXPECT_EQ(Shots().size(), 1u);
}

}  // namespace
}  // namespace game
