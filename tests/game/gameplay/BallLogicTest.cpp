#include "game/gameplay/BallLogic.h"

#include <gtest/gtest.h>

#include "GameplayFixture.h"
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

  BallLogic* MakeBall(bool canDestroy = true, float speed = 10.0f) {
    engine::GameObject* o = scene().CreateObjectInactive("Ball");
    o->SetTag("Ball");
    o->transform().SetPosition({0, 5, 0});
    o->transform().LookAt({0, 5, 10});  // forward along +Z
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    o->AddComponent<engine::SphereCollider>();
    auto* ball = o->AddComponent<BallLogic>();
    ball->canDestroy = canDestroy;
    ball->speed = speed;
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

TEST_F(BallLogicTest, AStruckPartIsThrownFromWhereTheBallWasTwoStepsBeforeAndTheBallVanishes) {
  BallLogic* ball = MakeBall();
  engine::Ref<BallLogic> ref(ball);
  BodyPartsLogic* part = MakePart({0, 5, 3});
  Step(1, 0.02);
  Step(1, 0.02);
  Step(1, 0.02);
  const glm::vec3 from = ball->lastLastPosition();
  Touch(ball, &part->gameObject());
  EXPECT_TRUE(ball->destroyed());
  const glm::vec3 expected = glm::normalize(glm::vec3(0, 5, 3) - from) * ball->powerPush;
  EXPECT_NEAR(glm::length(part->rigidbody()->velocity() - expected), 0.0f, 1e-3f);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(BallLogicTest, OtherBallsAreIgnoredAndTheFloorOnlyCountsAfterTheFirstFiftiethOfASecond) {
  BallLogic* ball = MakeBall();
  BallLogic* other = MakeBall();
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
  Step(29 * 10, 0.1);
  EXPECT_TRUE(ref);
  Step(12, 0.1);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace game
