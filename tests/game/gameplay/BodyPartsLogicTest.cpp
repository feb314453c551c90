#include "game/gameplay/BodyPartsLogic.h"

#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderComponents.h"
#include "game/gameplay/Trampoline.h"

namespace game {
namespace {

using testing::GameplayTest;

/// One body part (the designer values of the scoring table) struck by hand-made contacts.
class BodyPartsLogicTest : public GameplayTest {
 protected:
  BodyPartsLogicTest() {
    engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    CreateData(1.0f, 0.5f);
    hits = CreateScoreSystem();
    engine::GameObject* object = scene().CreateObjectInactive("LeftLeg");
    object->SetTag("Player");
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    object->AddComponent<engine::SphereCollider>();
    part = object->AddComponent<BodyPartsLogic>();
    part->currentBodyPart = BodyParts::LeftLeg;
    part->startScoreHit = 10;
    part->multiplyScoreHit = 5.0f;
    part->maxHits = 10;
    object->SetActive(true);
    ball = scene().CreateObject("Ball");
    ball->SetTag("Ball");
    floor = scene().CreateObject("Floor");
    Step();
  }

  /// The score a contact with `other` at relative speed `speed` adds.
  std::int32_t Contact(engine::GameObject* other, float speed, glm::vec3 normal = {0, 1, 0}) {
    engine::Collision c;
    c.gameObject = other;
    c.relativeVelocity = {0.0f, -speed, 0.0f};
    c.contacts.push_back({{0, 0, 0}, normal, 0.0f});
    const std::int32_t before = hits->CurrentScore();
    part->OnCollisionEnter(c);
    return hits->CurrentScore() - before;
  }

  BodyHitSystem* hits = nullptr;
  BodyPartsLogic* part = nullptr;
  engine::GameObject* ball = nullptr;
  engine::GameObject* floor = nullptr;
};

TEST_F(BodyPartsLogicTest, BallContactsScoreByTheHitsTakenBefore) {
  EXPECT_FLOAT_EQ(part->multiplyScore(), 1.5f) << "level and skin multipliers add";
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{15, 2}, {30, 4}, {45, 6}, {60, 8},
                                                                       {75, 10}, {90, 10}, {90, 10}};
  for (const auto& [score, hitsAfter] : expected) {
    EXPECT_EQ(Contact(ball, 20.0f), score);
    EXPECT_EQ(part->currentHits(), hitsAfter);
  }
  EXPECT_NEAR(glm::length(hits->imageLeftLeg->color - hits->endColor), 0.0f, 1e-6f) << "fully hurt at maxHits";
}

TEST_F(BodyPartsLogicTest, OtherContactsCountImpactUnitsFromTheRelativeSpeed) {
  Contact(ball, 1.0f);
  Contact(ball, 1.0f);  // four hits before the floor
  EXPECT_EQ(Contact(floor, 6.0f), 60) << "speed 6 is two units: 1.5 × (20 + 20)";
  EXPECT_EQ(part->currentHits(), 7);
  EXPECT_EQ(Contact(floor, 2.4f), 52) << "below one unit: 1.5 × the integer part of 5 × 7";
  EXPECT_EQ(part->currentHits(), 8);
}

TEST_F(BodyPartsLogicTest, ContactsWithTheFiguresOwnPartsChangeNothing) {
  engine::GameObject* arm = scene().CreateObject("Arm");
  arm->SetTag("Player");
  EXPECT_EQ(Contact(arm, 30.0f), 0);
  EXPECT_EQ(part->currentHits(), 0);
}

TEST_F(BodyPartsLogicTest, HitParticlesAreThrottledPerPart) {
  engine::RegisterRenderComponents(engine.components());
  auto sparkle = engine.assets().Load<engine::Template>("templates/effects/hit_spark");
  ASSERT_TRUE(sparkle.ok()) << sparkle.error();
  part->hitParticle = sparkle.value();
  const std::size_t before = scene().roots().size();
  Contact(ball, 5.0f);
  Step(3, 0.0167);  // 0.05 s later
  Contact(ball, 5.0f);
  EXPECT_EQ(scene().roots().size(), before + 1) << "one spark for two contacts 0.05 s apart";
}

TEST_F(BodyPartsLogicTest, ATrampolineThrowsThePartAlongTheNormalAtMostEveryThreeHundredthsOfASecond) {
  engine::GameObject* pad = scene().CreateObject("Pad");
  pad->AddComponent<Trampoline>()->powerBounce = 8.0f;
  Contact(pad, 3.0f, {0, 1, 0});
  EXPECT_NEAR(glm::length(part->rigidbody()->velocity() - glm::vec3(0, 8, 0)), 0.0f, 1e-4f);
  part->rigidbody()->SetVelocity({1, 0, 0});
  Contact(pad, 3.0f, {0, 1, 0});
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(1, 0, 0)) << "no second bounce within 0.03 s";
  Step(3, 0.0167);
  Contact(pad, 0.0f, {0, 1, 0});
  EXPECT_NEAR(part->rigidbody()->velocity().y, 8.0f * 0.15f, 1e-4f) << "a contact without speed bounces at 0.15";
}

TEST_F(BodyPartsLogicTest, PushesOfNothingStopOrLeaveThePart) {
  part->rigidbody()->SetIsKinematic(false);
  part->rigidbody()->SetVelocity({0, 0, 3});
  part->PushThisBodyPartAdd({0, 0, 0}, 5.0f);
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(0, 0, 3));
  part->PushThisBodyPart({0, 0, 0}, 5.0f);
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(0, 0, 0));
  part->PushThisBodyPart({0, 0, 2}, 5.0f);
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(0, 0, 5));
}

}  // namespace
}  // namespace game
