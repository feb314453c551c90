/*
 * Runs small scenes through the real engine loop and checks what comes back: callbacks,
 * transforms, velocities, query hits and warnings. Most tests spawn objects through the fixture,
 * step a fixed number of frames and compare with values worked out from the geometry. Several then
 * change a live object and step again, because the change has to reach the body that is already
 * simulated. The parameterized suite at the end does this for one child collider moved through its
 * hierarchy.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "support/CaseNames.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Rigidbody;

// The ball's centre starts at 2.15 and rests at 0.15, a drop of 2 m. 200 steps of 0.02 s give 4 s,
// long enough for bounces to die out, so a second enter caused by bouncing would show up in the
// counts.
TEST_F(PhysicsTest, CollisionEnterReachesBothObjectsOnceWithTheImpactSpeedAndTheirOwnNormals) {
  GameObject* floor = Floor();
  auto* floorLog = floor->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {0, 2.15f, 0});
  auto* ballLog = ball->AddComponent<ContactLog>();
  Steps(200);  // the fall, a few small bounces at most, then rest and sleep
  ASSERT_EQ(ballLog->enters.size(), 1u);
  ASSERT_EQ(floorLog->enters.size(), 1u);
  EXPECT_EQ(ballLog->enters[0].other, "Floor");
  EXPECT_EQ(floorLog->enters[0].other, "Ball");
  EXPECT_EQ(floorLog->enters[0].tag, "Ball");
  // Free fall over 2 m ends at sqrt(2 * 9.81 * 2), about 6.26 m/s. The tolerance covers stepping,
  // since one 0.02 s step alone changes the speed by about 0.2 m/s.
  EXPECT_NEAR(ballLog->enters[0].speed, std::sqrt(2.0f * 9.81f * 2.0f), 0.4f);
  EXPECT_FLOAT_EQ(ballLog->enters[0].speed, floorLog->enters[0].speed);
  // The normal is seen from the receiver: it points from the other object towards the one whose
  // callback runs, so the two logs hold opposite signs.
  EXPECT_NEAR(ballLog->enters[0].normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
  EXPECT_NEAR(floorLog->enters[0].normal.y, -1.0f, 1e-3f);
  EXPECT_GE(ballLog->enters[0].points, 1);
  EXPECT_NEAR(ball->transform().position().y, 0.15f, 0.01f) << "the simulated pose reaches the transform";
}

TEST_F(PhysicsTest, TriggerStayOncePerStepOnBothObjectsAsTheStepLengthChanges) {
  GameObject* volume = scene().CreateObject("Turbine");
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->size = {2, 2, 2};
  box->Refresh();
  auto* volumeLog = volume->AddComponent<ContactLog>();
  GameObject* part = Ball("Part", {0.3f, 0, 0});
  // Without gravity the ball stays at x = 0.3, inside the box that reaches from -1 to 1, so the
  // overlap lasts through all the steps.
  part->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* partLog = part->AddComponent<ContactLog>();

  Steps(3);  // three steps of 0.02
  EXPECT_EQ(volumeLog->stays.size(), 3u);
  // A 0.02 s frame now holds about five 0.004 s steps, so stays counted per frame would fall
  // behind stays counted per step.
  engine.time().SetFixedDeltaTime(0.004f);
  Steps(2);  // about five steps per frame
  // Three steps from the first run plus about ten from the two frames here. The bound is loose
  // because the number of steps in a frame may vary by rounding.
  EXPECT_GT(volumeLog->fixedSteps, 10);
  // Equality with the step counter means that the step which reports the enter also reports a
  // stay.
  EXPECT_EQ(volumeLog->stays.size(), static_cast<std::size_t>(volumeLog->fixedSteps));
  EXPECT_EQ(partLog->stays.size(), static_cast<std::size_t>(volumeLog->fixedSteps));
  EXPECT_EQ(volumeLog->stays.front(), "Part");
  EXPECT_EQ(partLog->stays.front(), "Turbine");
  EXPECT_EQ(volumeLog->triggerEnters, std::vector<std::string>{"Part"});
  EXPECT_TRUE(volumeLog->enters.empty());

  const std::size_t before = volumeLog->stays.size();
  // The box ends at x = 1, so at x = 5 the overlap is over. The next step must report one exit and
  // add no further stay.
  part->transform().SetPosition({5, 0, 0});
  Steps(1);
  EXPECT_EQ(volumeLog->triggerExits, std::vector<std::string>{"Part"});
  EXPECT_EQ(volumeLog->stays.size(), before);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndFliesOnWhenReleased) {
  GameObject* o = Ball("Hand", {0, 3, 0});
  auto* body = o->GetComponent<Rigidbody>();
  body->SetIsKinematic(true);
  // Starts at 1 so that the first frame already moves the body: 0.03 m per 0.02 s step is 1.5 m/s.
  for (int frame = 1; frame <= 10; ++frame) {
    o->transform().SetPosition({0.03f * frame, 3, 0});  // an animation moving it at 1.5 m/s
    Steps(1);
  }
  EXPECT_NEAR(body->position().x, 0.3f, 1e-5f);
  EXPECT_NEAR(body->position().y, 3.0f, 1e-5f);
  // No step runs between this move and the release, so the body has to pick up the new position
  // during the switch itself; otherwise it would start from 0.3.
  o->transform().SetPosition({0.33f, 3, 0});  // moved once more by this frame's animation
  body->SetIsKinematic(false);
  EXPECT_NEAR(body->position().x, 0.33f, 1e-5f) << "released where the animation left it";
  // The velocity comes from the motion of the transform, since the test sets none: 0.03 m / 0.02 s
  // = 1.5 m/s.
  EXPECT_NEAR(body->velocity().x, 1.5f, 1e-2f);
  Steps(5);
  EXPECT_LT(o->transform().position().y, 3.0f);
  // Five free steps at 1.5 m/s add 0.15 m to 0.33, giving about 0.48.
  EXPECT_GT(o->transform().position().x, 0.4f);

  body->SetIsKinematic(true);
  const glm::vec3 held = o->transform().position();
  Steps(5);
  EXPECT_NEAR(glm::length(o->transform().position() - held), 0.0f, 1e-5f);
  // Turning kinematic drops the flight velocity; an unmoved transform then keeps it at exactly
  // zero.
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));

  // Read as motion, a jump of almost 20 m in one 0.02 s step would be nearly 1000 m/s, and the
  // release below would fling the body away.
  o->transform().SetPosition({20, 3, 0});  // set down elsewhere: a placement, not a motion
  Steps(1);
  EXPECT_NEAR(body->position().x, 20.0f, 1e-5f);
  body->SetIsKinematic(false);
  EXPECT_LT(glm::length(body->velocity()), 1e-3f);
}

TEST_F(PhysicsTest, NestedSimulatedBodiesWriteParentsBeforeChildren) {
  // The root stays inactive until bodies, shapes and joint are all configured, so they start
  // together in the pose set here.
  GameObject* root = scene().CreateObjectInactive("Root");
  GameObject* upper = scene().CreateObject("Upper", &root->transform());
  upper->transform().SetLocalPosition({0, 2, 0});
  upper->AddComponent<Rigidbody>();
  upper->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.5f, 0.2f};
  GameObject* lower = scene().CreateObject("Lower", &upper->transform());
  lower->transform().SetLocalPosition({0, -0.6f, 0});
  lower->AddComponent<Rigidbody>();
  lower->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.5f, 0.2f};
  auto* joint = lower->AddComponent<engine::ConeTwistJoint>();
  joint->connectedBody = upper->GetComponent<Rigidbody>();
  // The anchor is in the lower part's space: 1.4 + 0.3 = 1.7 in world height. On the upper part
  // the same point is 2 - 0.3 = 1.7, which is why the check at the end uses -0.3 there.
  joint->anchor = {0, 0.3f, 0};
  joint->axis = {0, 1, 0};
  root->SetActive(true);
  // The spin makes the parent's rotation change as well, so a wrong write order would show in the
  // child's position and not just in its height.
  upper->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0, 3});
  Steps(30);
  // Writing a parent's world pose carries its children along. Had the child been written first,
  // the parent's write would move it off its body, and these comparisons would fail for the lower
  // part.
  for (GameObject* o : {upper, lower}) {
    const auto* body = o->GetComponent<Rigidbody>()->body();
    EXPECT_NEAR(glm::length(o->transform().position() - body->position()), 0.0f, 1e-4f) << o->name();
    // Both q and -q stand for the same rotation, hence the absolute value; near 1 means that the
    // orientations agree.
    EXPECT_LT(std::abs(glm::dot(o->transform().rotation(), body->rotation())), 1.0001f);
    EXPECT_GT(std::abs(glm::dot(o->transform().rotation(), body->rotation())), 0.9999f) << o->name();
  }
  EXPECT_LT(upper->transform().position().y, 1.5f) << "both fell";
  const glm::vec3 anchorOnUpper = upper->transform().TransformPoint({0, -0.3f, 0});
  const glm::vec3 anchorOnLower = lower->transform().TransformPoint({0, 0.3f, 0});
  EXPECT_LT(glm::length(anchorOnUpper - anchorOnLower), 0.02f) << "the joint holds them together";
}

TEST_F(PhysicsTest, DestroyingObjectsInsideContactCallbacksIsSafe) {
  GameObject* floor = Floor();
  std::vector<GameObject*> balls;
  // The balls start at one height, so they reach the floor together and several contacts are
  // waiting when the first callback destroys it. Spaced 0.5 m apart with a diameter of 0.3 m, they
  // do not touch each other.
  for (int i = 0; i < 6; ++i) balls.push_back(Ball("Ball" + std::to_string(i), {i * 0.5f, 0.5f, 0}));
  // The first ball frees the floor at once, inside its callback; the floor's own callbacks and
  // every later contact with the floor must be skipped, not read freed memory.
  balls[0]->AddComponent<ContactLog>()->onEnter = [this](const engine::Collision& c) {
    if (c.gameObject && c.gameObject->name() == "Floor") engine.DestroyImmediate(*c.gameObject);
  };
  // Another destroys itself (deferred) and disables a neighbour's collider.
  balls[1]->AddComponent<ContactLog>()->onEnter = [&](const engine::Collision&) {
    engine::Destroy(balls[1]);
    balls[2]->GetComponent<engine::SphereCollider>()->SetEnabled(false);
  };
  // Gives the floor a receiver of its own, which disappears while contacts are being delivered.
  // The pointer must not be read after the steps below.
  auto* floorLog = floor->AddComponent<ContactLog>();
  auto* lastLog = balls[5]->AddComponent<ContactLog>();
  (void)floorLog;
  Steps(40);
  // Zero or one is accepted, because the outcome depends on whether this ball's contact is
  // delivered before or after the floor is destroyed.
  EXPECT_TRUE(lastLog->enters.size() <= 1u);
  Steps(20);
  EXPECT_LT(balls[5]->transform().position().y, -1.0f) << "the floor is gone, so the balls fall";
}

TEST_F(PhysicsTest, QueriesNameTheColliderObjectTagAndLayer) {
  GameObject* target = Ball("Head", {0, 50, -0.5f}, 0.2f);
  target->SetTag("Player");
  target->SetLayer(8);
  // Kinematic bodies hang where they were placed, so the expected distances stay exact.
  target->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* start = Ball("Inside", {0.2f, 0, 0}, 0.2f);
  start->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* hidden = Ball("Hidden", {0, 10, 0}, 0.2f);
  hidden->SetLayer(2);  // "Ignore Raycast"
  hidden->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(1);

  // A sphere of radius 1 swept upwards from the origin. It already overlaps the ball at x = 0.2,
  // reported at distance 0, and reaches the one at y = 50 because a sideways offset of 0.5 is less
  // than 1 + 0.2. The ball on layer 2 lies in its path but is not returned.
  const auto hits = engine::Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 1, 0});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject(), start);
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[1].gameObject(), target);
  EXPECT_EQ(hits[1].tag(), "Player");
  EXPECT_EQ(hits[1].layer(), 8);
  EXPECT_EQ(hits[1].rigidbody(), target->GetComponent<Rigidbody>());

  engine::RaycastHit hit;
  // The mask has one bit per layer, so 1u << 8 admits layer 8 alone. The ray meets the top of the
  // ball at 50 + 0.2 = 50.2.
  ASSERT_TRUE(engine::Physics::Raycast({0, 100, -0.5f}, {0, -1, 0}, hit, 1000.0f, 1u << 8));
  EXPECT_EQ(hit.collider, target->GetComponent<engine::SphereCollider>());
  EXPECT_NEAR(hit.point.y, 50.2f, 1e-3f);
  EXPECT_FALSE(engine::Physics::Raycast({0, 100, -0.5f}, {0, -1, 0}, hit, 1000.0f, 1u << 9));
  // A length of 15 ends the ray at y = 5, past the hidden ball at 10 but short of the ball near
  // the origin, which could otherwise be hit.
  EXPECT_FALSE(engine::Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit, 15.0f)) << "the hidden layer is skipped";
}

TEST_F(PhysicsTest, LayerMatrixAndLayerChangesApplyToLiveBodies) {
  GameObject* floor = Floor();
  floor->SetLayer(9);
  GameObject* ball = Ball("Ball", {0, 1, 0});
  // The ball is still on layer 0 and the floor on 9, so this pair stops colliding and the ball
  // drops through the slab.
  physics->IgnoreLayerCollision(0, 9);
  Steps(40);
  EXPECT_LT(ball->transform().position().y, -0.5f);
  ball->transform().SetPosition({0, 1, 0});
  // Moving the transform does not stand in for stopping the body: after 0.8 s of falling it would
  // come back with nearly 8 m/s downwards.
  ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  // The ignored pair was 0 and 9. On layer 3 the ball must collide again, although its body
  // already exists.
  ball->SetLayer(3);
  Steps(60);
  EXPECT_NEAR(ball->transform().position().y, 0.15f, 0.01f);
}

TEST_F(PhysicsTest, ScaleSetAfterSpawningShapesTheBody) {
  GameObject* tile = scene().CreateObject("Tile");
  tile->AddComponent<engine::BoxCollider>();  // a unit cube
  tile->transform().SetLocalScale({4, 1, 4});
  tile->transform().SetPosition({0, -0.5f, 0});
  // At 1.5 the ball is above the tile only when the scale of 4 counts: the scaled tile reaches 2 m
  // from its centre, the unit cube 0.5 m.
  GameObject* ball = Ball("Ball", {1.5f, 1, 1.5f});
  Steps(60);
  EXPECT_NEAR(ball->transform().position().y, 0.15f, 0.01f) << "lands on the scaled tile";
  tile->transform().SetLocalScale({1, 1, 1});
  Steps(60);
  EXPECT_LT(ball->transform().position().y, -0.5f) << "the tile shrank from under it";
}

TEST_F(PhysicsTest, MeshColliderIsStaticLevelGeometryOnly) {
  GameObject* ground = scene().CreateObjectInactive("Ground");
  auto* mesh = ground->AddComponent<engine::MeshCollider>();
  mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Both triangles share the edge from vertex 0 to 2 and are wound so that their normals point up,
  // towards the ball.
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  ground->transform().SetLocalScale({2, 1, 2});
  ground->SetActive(true);
  // The vertices end at 5, and the scale of 2 takes them to 10. With x = z the ball lands on the
  // edge shared by both triangles, yet one enter is expected and not one per triangle.
  GameObject* ball = Ball("Ball", {8, 1, 8});  // only on the scaled mesh
  auto* log = ball->AddComponent<ContactLog>();
  Steps(60);
  EXPECT_NEAR(ball->transform().position().y, 0.15f, 0.01f);
  ASSERT_EQ(log->enters.size(), 1u);
  EXPECT_EQ(log->enters[0].other, "Ground");

  engine::LogCapture capture;
  GameObject* moving = scene().CreateObjectInactive("Moving");
  moving->AddComponent<Rigidbody>();
  moving->AddComponent<engine::MeshCollider>()->vertices = mesh->vertices;
  // The four vertices have indices 0 to 3, so 7 points past the array.
  moving->GetComponent<engine::MeshCollider>()->triangles = {0, 1, 7};  // out of range as well
  moving->SetActive(true);
  Steps(1);
  EXPECT_TRUE(capture.Contains("triangles was left out")) << "a bad mesh is refused with a warning";
  EXPECT_EQ(moving->GetComponent<Rigidbody>()->body(), nullptr);
  // With valid indices the first reason for refusal is gone, and the second one shows: a triangle
  // mesh on an object with a Rigidbody.
  moving->GetComponent<engine::MeshCollider>()->triangles = {0, 2, 1};
  moving->GetComponent<engine::MeshCollider>()->Refresh();
  Steps(1);
  EXPECT_TRUE(capture.Contains("must be the only shape of a static body"));
  EXPECT_EQ(moving->GetComponent<Rigidbody>()->body(), nullptr) << "Bullet cannot simulate a triangle mesh";
}

// A collider on a child follows whatever moves it, up the hierarchy, and a parent's scale
// reshapes it. The unit box sits 2 m along its parent's X axis, under a grandparent; each case
// moves one of the three, and rays straight down then find the box where its transform is now and
// not where it was.
struct FollowCase {
  const char* name;
  // Receives all three transforms, so a case names the one it moves and ignores the others.
  std::function<void(engine::Transform& grandparent, engine::Transform& parent, engine::Transform& box)> move;
  glm::vec2 hitAt;  // x, z of a ray that must meet the box's top...
  float top;        // ...at this height
  // The x, z of the box before the move; a ray there must now miss.
  glm::vec2 goneFrom;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class ChildColliderTest : public PhysicsTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ChildColliderTest, FollowsItsParentsAndTheirScale) {
  const FollowCase& c = GetParam();
  GameObject* grandparent = scene().CreateObject("Grandparent");
  GameObject* parent = scene().CreateObject("Parent", &grandparent->transform());
  GameObject* box = scene().CreateObject("Box", &parent->transform());
  box->transform().SetLocalPosition({2, 0, 0});
  box->AddComponent<engine::BoxCollider>();
  Steps(1);
  // The ray runs from y = 20 down to -20. A miss returns -100, a height no hit on that ray can
  // have, so it can be compared exactly.
  auto topAt = [](glm::vec2 xz) {
    engine::RaycastHit hit;
    return engine::Physics::Raycast({xz.x, 20, xz.y}, {0, -1, 0}, hit, 40.0f, engine::kAllLayers) ? hit.point.y
                                                                                                  : -100.0f;
  };
  // Confirms the starting place first; without it, a box that never got a body would make the
  // later miss look right.
  ASSERT_NEAR(topAt({2, 0}), 0.5f, 1e-4f);

  c.move(grandparent->transform(), parent->transform(), box->transform());
  Steps(1);
  EXPECT_NEAR(topAt(c.hitAt), c.top, 1e-4f);
  EXPECT_EQ(topAt(c.goneFrom), -100.0f) << "nothing is left where the box was";
}

INSTANTIATE_TEST_SUITE_P(Moves, ChildColliderTest,
                         ::testing::Values(FollowCase{"ParentMoved",
                                                      [](auto&, auto& p, auto&) {
                                                        // (2, 0, 0) + (0, 0, 3) puts the box at x = 2, z =
                                                        // 3.
                                                        p.SetLocalPosition({0, 0, 3});
                                                      },
                                                      {2, 3},
                                                      0.5f,
                                                      {2, 0}},
                                           FollowCase{"GrandparentMoved",
                                                      [](auto& g, auto&, auto&) {
                                                        // Two levels up: x becomes 2 - 4 = -2, and the top
                                                        // rises from 0.5 to 1.5.
                                                        g.SetLocalPosition({-4, 1, 0});
                                                      },
                                                      {-2, 0},
                                                      1.5f,
                                                      {2, 0}},
                                           FollowCase{"ParentTurned",
                                                      [](auto&, auto& p, auto&) {
                                                        // A quarter turn about +Y takes +X to -Z, so the box
                                                        // swings from (2, 0) to (0, -2). The square outline
                                                        // looks the same after 90 degrees.
                                                        p.SetLocalRotation(
                                                            glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
                                                      },
                                                      {0, -2},
                                                      0.5f,
                                                      {2, 0}},
                                           FollowCase{"OwnPoseMoved",
                                                      [](auto&, auto&, auto& b) {
                                                        // Moves the collider's own object, with both
                                                        // ancestors left alone.
                                                        b.SetLocalPosition({2, 0, -3});
                                                      },
                                                      {2, -3},
                                                      0.5f,
                                                      {2, 0}},
                                           FollowCase{"ParentScaled",
                                                      [](auto&, auto& p, auto&) {
                                                        // The scale acts on the offset and on the shape: x
                                                        // becomes 2 * 2 = 4, and a height of 3 puts the top
                                                        // at 1.5. The box now covers x from 3 to 5, so the
                                                        // ray at 2 misses.
                                                        p.SetLocalScale({2, 3, 1});
                                                      },
                                                      {4, 0},
                                                      1.5f,
                                                      {2, 0}}),
                         testing_support::ByName{});

}  // namespace
}  // namespace physics_test
