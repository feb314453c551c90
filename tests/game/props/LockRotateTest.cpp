/*
 * Checks a lock that swings back and forth between two Euler rotations, moved by the fixed physics
 * step. Each step turns it by speedRotate times the factor read from the curve of the current
 * direction, and toEnd() flips on arrival. The tests count steps of 0.02 s: at 90° per second a
 * factor of 1 gives 1.8° a step, a factor of 2 gives 3.6°. Progress, which supplies the position
 * at which the curve is read, is also tested by itself.
 */
#include "game/props/LockRotate.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "../hazards/HazardFixture.h"
#include "engine/render/ParticleSystem.h"

namespace game {
namespace {

/// A lock turning about Y from 0° to 90° at 90° per second (a second per swing at factor 1).
class LockRotateTest : public testing::HazardTest {
 protected:
  LockRotate* CreateLock(engine::Curve toEnd, engine::Curve toStart, bool onWork = true,
                         glm::vec3 start = {0.0f, 0.0f, 0.0f}) {
    // Stays inactive until every field is set, so the lock never runs with half its settings.
    engine::GameObject* object = scene().CreateObjectInactive("Lock");
    auto* lock = object->AddComponent<LockRotate>();
    lock->startRotation = start;
    lock->endRotation = {0.0f, 90.0f, 0.0f};
    lock->speedRotate = 90.0f;
    lock->curveToEnd = std::move(toEnd);
    lock->curveToStart = std::move(toStart);
    lock->onWork = onWork;
    object->SetActive(true);
    return lock;
  }
  static float Yaw(LockRotate* lock) {
    // Maps angles above 180° to negative ones, so a lock a hair below 0° reads -0.01 instead of
    // 359.99 and passes a check near 0.
    const float y = lock->transform().localEulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
  }
};

TEST_F(LockRotateTest, SwingsBetweenItsAnglesWithEachDirectionsSpeed) {
  // Twice as fast on the way out: half a second there, a second back.
  LockRotate* lock = CreateLock(engine::Curve::Constant(2.0f), engine::Curve::Constant(1.0f));
  EXPECT_TRUE(lock->toEnd());
  PhysicsSteps(12);
  EXPECT_NEAR(Yaw(lock), 12 * 3.6f, 0.01f);
  PhysicsSteps(13);
  EXPECT_NEAR(Yaw(lock), 90.0f, 0.01f);
  EXPECT_FALSE(lock->toEnd()) << "arrived at the end in the 25th step";
  // The way back has factor 1: 25 steps of 1.8° cover 45°, half the swing.
  PhysicsSteps(25);
  EXPECT_NEAR(Yaw(lock), 45.0f, 0.05f);
  PhysicsSteps(25);
  EXPECT_NEAR(Yaw(lock), 0.0f, 0.01f);
  EXPECT_TRUE(lock->toEnd()) << "back at the start, heading out again";
  PhysicsSteps(25);
  EXPECT_NEAR(Yaw(lock), 90.0f, 0.01f);
}

TEST_F(LockRotateTest, TheCurveReadsTheProgressOfTheSwing) {
  // Fast for the first half of the swing out, slow for the second.
  LockRotate* lock = CreateLock(engine::Curve({{0.0f, 2.0f}, {0.5f, 2.0f}, {0.5001f, 0.5f}, {1.0f, 0.5f}}),
                                engine::Curve::Constant(1.0f));
  PhysicsSteps(13);  // 3.6° a step until past 45°
  EXPECT_NEAR(Yaw(lock), 46.8f, 0.01f);
  PhysicsSteps(10);  // then 0.9° a step
  EXPECT_NEAR(Yaw(lock), 55.8f, 0.02f);
}

TEST_F(LockRotateTest, SwitchedOffItStaysAtItsStartRotation) {
  LockRotate* lock =
      CreateLock(engine::Curve::Constant(1.0f), engine::Curve::Constant(1.0f), false, {0.0f, 30.0f, 0.0f});
  // The start of 30° differs from the default rotation, which proves that it is applied even with
  // onWork false.
  PhysicsSteps(20);
  EXPECT_NEAR(Yaw(lock), 30.0f, 1e-3f);
  EXPECT_TRUE(lock->toEnd());
}

TEST_F(LockRotateTest, ProgressIsDefinedWhenBothEndsHaveTheSameLength) {
  struct Case {
    glm::vec3 current, from, to;
    float progress;
  };
  // First row: lengths run from 0 to 90 and the current one is 45, giving 0.5. Second: (80 - 90) /
  // (20 - 90) = 1/7, so shrinking lengths work too. In the third both ends have length 90 and the
  // growth would divide by zero; the distance covered is 63.6 of 127.3, again 0.5.
  const std::vector<Case> cases = {
      {{0, 45, 0}, {0, 0, 0}, {0, 90, 0}, 0.5f},  // by the growth of the angle vector's length
      {{0, 80, 0}, {0, 90, 0}, {0, 20, 0}, 1.0f / 7.0f},
      {{0, 45, 45}, {0, 0, 90}, {0, 90, 0}, 0.5f},  // equal lengths: the share of the way covered
      {{0, 0, 90}, {0, 0, 90}, {0, 90, 0}, 0.0f},
      {{5, 5, 5}, {0, 90, 0}, {0, 90, 0}, 1.0f},  // no swing at all
  };
  for (const Case& c : cases) {
    const float t = LockRotate::Progress(c.current, c.from, c.to);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_NEAR(t, c.progress, 1e-5f);
  }
}

TEST_F(LockRotateTest, EndsOfTheSameLengthStillSwing) {
  engine::GameObject* object = scene().CreateObjectInactive("Lock");
  auto* lock = object->AddComponent<LockRotate>();
  lock->startRotation = {0.0f, 0.0f, 90.0f};
  lock->endRotation = {0.0f, 90.0f, 0.0f};
  lock->speedRotate = 90.0f;
  object->SetActive(true);
  bool flipped = false;
  // The loop ends in the very step of arrival, before the lock turns back, so the rotation checked
  // afterwards is still the end. The limit of 200 keeps a stuck lock from looping forever.
  for (int i = 0; i < 200 && !flipped; ++i) {
    PhysicsSteps(1);
    const glm::vec3 e = object->transform().localEulerAngles();
    ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
    flipped = !lock->toEnd();
  }
  EXPECT_TRUE(flipped);
  EXPECT_LT(glm::distance(object->transform().localEulerAngles(), glm::vec3(0, 90, 0)), 0.05f);
}

TEST_F(LockRotateTest, ItsParticleMarksTheChosenEndOnly) {
  for (const WhenPlayParticle when : {WhenPlayParticle::toEnd, WhenPlayParticle::toStart}) {
    LockRotate* lock = CreateLock(engine::Curve::Constant(2.0f), engine::Curve::Constant(2.0f));
    engine::GameObject* effect = scene().CreateObjectInactive("Effect", &lock->transform());
    auto* particle = effect->AddComponent<engine::ParticleSystem>();
    // Only the lock may start the effect, and the effect must outlive its first burst because the
    // pointer is read again later.
    particle->playOnAwake = false;
    particle->destroyWhenDone = false;
    // A lifetime of 0.1 s is five steps, so a burst at the end has died out well before the check
    // 24 steps later.
    particle->settings.lifetimeMin = particle->settings.lifetimeMax = 0.1f;
    effect->SetActive(true);
    lock->particle = particle;
    lock->whenPlayParticle = when;
    PhysicsSteps(24);
    EXPECT_FALSE(particle->isPlaying());
    PhysicsSteps(1);  // arrives at the end
    EXPECT_EQ(particle->isPlaying(), when == WhenPlayParticle::toEnd);
    PhysicsSteps(24);
    EXPECT_FALSE(particle->isPlaying());
    PhysicsSteps(1);  // back at the start
    EXPECT_EQ(particle->isPlaying(), when == WhenPlayParticle::toStart);
    engine::Destroy(&lock->gameObject());
    PhysicsSteps(1);
  }
}

}  // namespace
}  // namespace game
