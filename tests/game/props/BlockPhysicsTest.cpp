/*
 * Checks a block that hovers until something touches it, then turns into an ordinary falling body
 * and drops its own BlockPhysics component. The fixture builds the floor and the block; one test
 * sends a real ball through the physics, the other calls OnCollisionEnter by hand to control the
 * timing. Both must set blockRef first, because the helpers reach the object through it.
 */
#include "game/props/BlockPhysics.h"

#include <gtest/gtest.h>

#include "../hazards/HazardFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"

namespace game {
namespace {

/// A block hanging 3 m above the floor, and a ball that can be thrown at it from the side.
class BlockPhysicsTest : public testing::HazardTest {
 protected:
  BlockPhysicsTest() {
    engine::GameObject* floor = scene().CreateObject("Floor");
    // The box is 1 m thick and centred at -0.5, which puts the floor's top at y = 0.
    floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<engine::BoxCollider>()->size = {20.0f, 1.0f, 20.0f};
    engine::GameObject* object = scene().CreateObjectInactive("Block");
    object->transform().SetPosition({0.0f, 3.0f, 0.0f});
    object->AddComponent<engine::Rigidbody>();
    object->AddComponent<engine::BoxCollider>();
    block = object->AddComponent<BlockPhysics>();
    object->SetActive(true);
  }

  void ThrowBall() {
    engine::GameObject* ball = scene().CreateObjectInactive("Ball");
    ball->SetTag("Ball");
    ball->transform().SetPosition({-3.0f, 3.0f, 0.0f});
    auto* body = ball->AddComponent<engine::Rigidbody>();
    // Without gravity the ball flies level at the block's height.
    body->useGravity = false;
    ball->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    ball->SetActive(true);
    body->SetVelocity({10.0f, 0.0f, 0.0f});
  }

  float Height() const { return blockObject().transform().position().y; }
  engine::GameObject& blockObject() const { return *blockRef; }

  // Dangles once the component has removed itself; after that, go through blockRef.
  BlockPhysics* block = nullptr;
  engine::Ref<engine::GameObject> blockRef;
};

TEST_F(BlockPhysicsTest, HangsUntilABallTouchesItThenFallsAsAPlainBody) {
  blockRef = &block->gameObject();
  // A Ref turns false when its target is destroyed, so the removal can be tested without touching
  // a dead pointer.
  engine::Ref<BlockPhysics> logic = block;
  PhysicsSteps(50);
  EXPECT_NEAR(Height(), 3.0f, 1e-3f) << "hovers without gravity";
  ThrowBall();
  // At 10 m/s, 30 steps of 0.02 s cover 6 m, twice the distance to the block's centre.
  PhysicsSteps(30);
  EXPECT_FALSE(logic) << "removes itself after the first contact";
  EXPECT_EQ(blockObject().GetComponent<BlockPhysics>(), nullptr);
  PhysicsSteps(100);
  EXPECT_LT(Height(), 1.0f) << "fell to the floor";
}

TEST_F(BlockPhysicsTest, ASecondContactInTheSameFrameChangesNothingMore) {
  blockRef = &block->gameObject();
  PhysicsSteps(1);
  engine::Collision contact;
  // No step runs between the two calls, so the component still exists to receive the second.
  block->OnCollisionEnter(contact);
  EXPECT_TRUE(block->fell());
  auto* body = blockObject().GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(body->useGravity);
  body->SetUseGravity(false);  // a second contact must not touch the body again
  block->OnCollisionEnter(contact);
  EXPECT_FALSE(body->useGravity);
  PhysicsSteps(1);
  EXPECT_EQ(blockObject().GetComponent<BlockPhysics>(), nullptr);
}

}  // namespace
}  // namespace game
