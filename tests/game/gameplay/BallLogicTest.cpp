/*
 * Checks how a ball launches, throws the part it strikes, and ends. The fixture builds balls and
 * parts as live scene objects in a physics world, and Step advances frames so that they start,
 * move and collide. Some tests wait for real contacts; others hand the ball a made-up collision
 * through Touch, which fixes the relative speed and the moment of contact. Since a ball can be
 * destroyed within a step, tests that run past that point hold it by engine::Ref, which turns
 * false once the ball is gone.
 */
#include "game/gameplay/BallLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GameplayFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/gameplay/BodyPartsLogic.h"

namespace game {
namespace {

using testing::GameplayTest;

class BallLogicTest : public GameplayTest {
 protected:
  BallLogicTest() { engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>()); }

  /// A ball at `at` that flies along +Z once it starts.
  BallLogic* MakeBall(bool canDestroy = true, float speed = 10.0f, glm::vec3 at = {0, 5, 0}, float radius = 0.5f) {
    // Built inactive and switched on last, so that the ball starts with the radius, speed and push
    // set below and not with defaults.
    engine::GameObject* o = scene().CreateObjectInactive("Ball");
    o->SetTag("Ball");
    o->transform().SetPosition(at);
    o->transform().LookAt(at + glm::vec3(0, 0, 10));
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    o->AddComponent<engine::SphereCollider>()->radius = radius;
    auto* ball = o->AddComponent<BallLogic>();
    ball->canDestroy = canDestroy;
    ball->speed = speed;
    // The ball draws its actual push around this value when it starts; the launch test expects 8.5
    // to 12, which is 0.85 to 1.2 times 10.
    ball->powerPush = 10.0f;
    o->SetActive(true);
    return ball;
  }
  BodyPartsLogic* MakePart(glm::vec3 at) {
    engine::GameObject* o = scene().CreateObjectInactive("Part");
    o->SetTag("Player");
    o->transform().SetPosition(at);
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    o->AddComponent<engine::SphereCollider>();
    auto* part = o->AddComponent<BodyPartsLogic>();
    o->SetActive(true);
    return part;
  }
  // Calls the ball's handler directly, without the physics world. Only the length of the relative
  // velocity varies between callers: 0 stands for two bodies resting against each other, the
  // default 5 for a real blow.
  void Touch(BallLogic* ball, engine::GameObject* other, float speed = 5.0f) {
    engine::Collision c;
    c.gameObject = other;
    c.relativeVelocity = {0, 0, -speed};
    c.contacts.push_back({other->transform().position(), {0, 0, -1}, 0.0f});
    ball->OnCollisionEnter(c);
  }
};

TEST_F(BallLogicTest, ABallLaunchesAlongItsForwardAxisWhenItStarts) {
  BallLogic* ball = MakeBall(true, 12.0f);
  Step();
  const glm::vec3 v = ball->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_NEAR(v.z, 12.0f, 1e-3f);
  EXPECT_GE(ball->powerPush, 8.5f);
  EXPECT_LE(ball->powerPush, 12.0f);
}

TEST_F(BallLogicTest, AStruckPartIsThrownFromWhereTheBallWasTwoStepsBeforeAndTheBallVanishesInThatStep) {
  // The ball passes the part's centre 0.4 to the side, so each step back gives another direction.
  BodyPartsLogic* part = MakePart({0, 5, 0});
  BallLogic* ball = MakeBall(true, 10.0f, {0.4f, 5, -2}, 0.1f);
  engine::Ref<BallLogic> ref(ball);
  auto* steps = scene().CreateObject("Steps")->AddComponent<testing_support::Recorder>();
  steps->journal = &journal;

  // Frames of exactly one physics step: where the ball and the part stood before each step.
  std::vector<glm::vec3> before = {ball->transform().position()};
  glm::vec3 partBefore = part->transform().position();
  float powerPush = 0.0f;
  int contactStep = 0;
  for (int step = 1; step <= 30 && !contactStep; ++step) {
    journal.clear();
    Step(1, 0.02);
    // The frame number serves as the physics step number below, so a frame with no step or with
    // two would shift the positions in the list.
    ASSERT_EQ(std::count(journal.begin(), journal.end(), "Steps.FixedUpdate"), 1) << "frame " << step;
    if (step == 1) powerPush = ball->powerPush;  // drawn once when it started
    if (part->currentHits() > 0) {
      contactStep = step;
    } else {
      ASSERT_TRUE(ref) << "no contact yet in step " << step;
      // Entry k is the position before step k + 1. On contact in step 8 the list therefore holds 8
      // entries: entry 7 is one step back and entry 6 two steps back.
      before.push_back(ball->transform().position());
      partBefore = part->transform().position();
    }
  }
  // This also stops the test when no contact came at all: contactStep would still be 0 and the
  // index contactStep - 2 would lie outside the list.
  ASSERT_GE(contactStep, 3) << "the ball reaches the part after a few steps";
  EXPECT_FALSE(ref) << "the ball is gone at the end of the step it struck the part in";

  const glm::vec3 at = partBefore;  // contacts are reported before the step's poses are written back
  const glm::vec3 twoStepsBack = before[static_cast<std::size_t>(contactStep - 2)];
  const glm::vec3 oneStepBack = before[static_cast<std::size_t>(contactStep - 1)];
  ASSERT_GT(glm::length(glm::normalize(at - twoStepsBack) - glm::normalize(at - oneStepBack)), 0.05f)
      << "the two origins give directions far enough apart to tell";
  const glm::vec3 expected = glm::normalize(at - twoStepsBack) * powerPush;
  EXPECT_NEAR(glm::length(part->rigidbody()->velocity() - expected), 0.0f, 1e-3f)
      << "thrown at the ball's push power along the line from two steps back";
}

TEST_F(BallLogicTest, ABodyPartTouchedInTheFirstStepEndsTheBallWhereTheFloorDoesNot) {
  // Both touch the ball from the start: the contact begins in the very first physics step.
  BodyPartsLogic* part = MakePart({0, 5, 0});
  // The centres are 0.55 apart and the speed is 0, so it is the overlap of the two spheres that
  // makes the contact, not any movement.
  BallLogic* onPart = MakeBall(true, 0.0f, {0.55f, 5, 0}, 0.1f);
  engine::GameObject* floor = scene().CreateObject("Floor");
  floor->transform().SetPosition({10, 0, 0});
  floor->AddComponent<engine::BoxCollider>()->size = {4, 0.2f, 4};
  // The floor's top is at 0.1 and the ball's lowest point at 0.15 - 0.1 = 0.05, so they overlap
  // from the start. The 10 units along X keep this pair clear of the part.
  BallLogic* onFloor = MakeBall(true, 0.0f, {10, 0.15f, 0}, 0.1f);
  engine::Ref<BallLogic> partBall(onPart), floorBall(onFloor);
  Step(1, 0.02);
  EXPECT_GT(part->currentHits(), 0) << "the part was struck in the first step";
  EXPECT_FALSE(partBall) << "a body part ends the ball even within its first 0.02 s";
  EXPECT_TRUE(floorBall) << "the floor does not, that early";
  Step(5, 0.02);
  EXPECT_TRUE(floorBall) << "nor later while the same contact lasts";
}

TEST_F(BallLogicTest, OtherBallsAreIgnoredAndTheFloorOnlyCountsAfterTheFirstFiftiethOfASecond) {
  BallLogic* ball = MakeBall();
  BallLogic* other = MakeBall();
  // It has no collider, so the ball meets this floor only through Touch, at the moments the test
  // picks.
  engine::GameObject* floor = scene().CreateObject("Floor");
  Step(1, 0.01);
  Touch(ball, &other->gameObject());
  EXPECT_FALSE(ball->destroyed()) << "ball to ball";
  Touch(ball, floor);
  EXPECT_FALSE(ball->destroyed()) << "the floor within 0.02 s of the start";
  Step(3, 0.01);  // 0.03 s after the start
  Touch(ball, floor);
  EXPECT_TRUE(ball->destroyed());
}

TEST_F(BallLogicTest, AKeptBallPushesAgainAndAStillContactStopsThePart) {
  BallLogic* ball = MakeBall(false);
  BodyPartsLogic* part = MakePart({0, 5, 3});
  // Three steps at speed 10 carry the ball 0.6 of the 3 units to the part, so no real contact
  // disturbs the two made-up ones.
  Step(3, 0.02);
  Touch(ball, &part->gameObject(), 0.0f);
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(0.0f)) << "no relative speed: power 0";
  Touch(ball, &part->gameObject(), 5.0f);
  EXPECT_GT(glm::length(part->rigidbody()->velocity()), 1.0f);
  EXPECT_FALSE(ball->destroyed()) << "a ball that cannot be destroyed stays";
}

TEST_F(BallLogicTest, ADestroyableBallVanishesAfterThirtySecondsOfGameTime) {
  BallLogic* ball = MakeBall(true, 0.0f);
  engine::Ref<BallLogic> ref(ball);
  // 290 frames of 0.1 s make 29 s, and the 12 below bring it to 30.2 s, just past the limit.
  Step(29 * 10, 0.1);
  EXPECT_TRUE(ref);
  Step(12, 0.1);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace game
