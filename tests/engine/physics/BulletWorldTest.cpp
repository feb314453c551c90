/*
 * Runs a BulletWorld through fixed scenes and checks the contacts, trigger events, query hits,
 * body motion and joints that come out. The tests set up bodies from settings, call Step with 0.02
 * s in most cases, and read the event lists after the step, since those describe the latest one.
 * Expected numbers come from geometry and free fall, with tolerances for the solver. The last
 * groups check that the world refuses changes made from inside its own step and calls with layers
 * out of range, logging an error and keeping its state.
 */
#include "engine/physics/BulletWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "support/CaseNames.h"

namespace engine {
namespace {

class BulletWorldTest : public ::testing::Test {
 protected:
  // Box takes half extents, so this slab is 1 m thick and, centred at y = -0.5, has its top at y =
  // 0. The resting heights in the tests count on that.
  PhysicsBody* Floor(int layer = 0) {
    BodySettings s;
    s.motion = BodyMotion::Static;
    s.shapes = {ShapeSettings::Box({50, 0.5f, 50})};
    s.position = {0, -0.5f, 0};
    s.layer = layer;
    return world.CreateBody(s);
  }
  PhysicsBody* Ball(glm::vec3 at, float radius = 0.15f, BodyMotion motion = BodyMotion::Dynamic) {
    BodySettings s;
    s.motion = motion;
    s.shapes = {ShapeSettings::Sphere(radius)};
    s.position = at;
    s.mass = 0.3f;
    return world.CreateBody(s);
  }
  // Tries both orders, because which body an event names as a is not something a test should rely
  // on.
  int BeganBetween(const PhysicsBody* a, const PhysicsBody* b) const {
    int n = 0;
    for (const ContactEvent& e : world.contactsBegan()) {
      if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) ++n;
    }
    return n;
  }

  BulletWorld world;
};

TEST_F(BulletWorldTest, ContactBeganOnceWithTheImpactSpeedAndNeverWhileResting) {
  PhysicsBody* floor = Floor();
  PhysicsBody* ball = Ball({0, 2.0f, 0});
  int began = 0;
  float impactSpeed = 0.0f;
  glm::vec3 normal(0.0f);
  for (int step = 0; step < 250; ++step) {  // the fall, then 4 s lying still (and asleep)
    world.Step(0.02f);
    for (const ContactEvent& e : world.contactsBegan()) {
      ASSERT_TRUE((e.a == floor && e.b == ball) || (e.a == ball && e.b == floor));
      ++began;
      impactSpeed = glm::length(e.relativeVelocity);
      ASSERT_GT(e.pointCount, 0u);
      // The points of the step's events lie in one shared list, and an event marks its own run by
      // a first index and a count.
      const ContactPointData& p = world.contactPoints()[e.firstPoint];
      // The normal is stated for body a, so it is negated when the ball is b. Without that the
      // sign checked below would depend on the order of the pair.
      normal = e.a == ball ? p.normal : -p.normal;
    }
  }
  EXPECT_EQ(began, 1);
  // Free fall from 1.85 m to the touching height: about 6 m/s, measured before the bounce.
  EXPECT_NEAR(impactSpeed, std::sqrt(2.0f * 9.81f * 1.85f), 0.4f);
  EXPECT_NEAR(normal.y, 1.0f, 1e-3f) << "the ball's normal points from the floor towards the ball";
  EXPECT_NEAR(ball->position().y, 0.15f, 0.01f);
  EXPECT_TRUE(world.AreTouching(*floor, *ball));
}

TEST_F(BulletWorldTest, EachNewContactOfAPairBeginsAgainAfterItEnded) {
  Floor();
  PhysicsBody* ball = Ball({0, 0.5f, 0});
  BodySettings s;
  s.shapes = {ShapeSettings::Sphere(0.15f)};
  int began = 0;
  for (int bounce = 0; bounce < 3; ++bounce) {
    // 60 steps are 1.2 s. A launch at 4 m/s comes down after about 2 * 4 / 9.81 = 0.82 s, so each
    // round holds one landing: the first drop, then two launches. The third launch comes after the
    // last count.
    for (int step = 0; step < 60; ++step) {
      world.Step(0.02f);
      began += static_cast<int>(world.contactsBegan().size());
    }
    ball->SetLinearVelocity({0, 4, 0});
  }
  EXPECT_EQ(began, 3);
}

TEST_F(BulletWorldTest, KinematicAndStaticBodiesNeverReportContactsWithEachOther) {
  Floor();
  Ball({0, 0.1f, 0}, 0.15f, BodyMotion::Kinematic);  // overlapping the floor
  for (int step = 0; step < 10; ++step) {
    world.Step(0.02f);
    EXPECT_TRUE(world.contactsBegan().empty());
  }
}

TEST_F(BulletWorldTest, ADestroyedBodyEndsItsPairsAndItsEvents) {
  PhysicsBody* floor = Floor();
  // The centre is 1 mm lower than the radius, so the ball touches the floor from the first step
  // on.
  PhysicsBody* ball = Ball({0, 0.149f, 0});
  world.Step(0.02f);
  ASSERT_EQ(BeganBetween(floor, ball), 1);
  world.DestroyBody(ball);
  EXPECT_TRUE(world.contactsBegan().empty()) << "events naming a destroyed body are dropped";
  // If the old pair had outlived its body, a ball in the same place could pass for one still
  // touching and no event would come.
  PhysicsBody* again = Ball({0, 0.149f, 0});
  world.Step(0.02f);
  EXPECT_EQ(BeganBetween(floor, again), 1) << "a body made in the same place touches anew";
  EXPECT_NE(again->id(), 0u);
}

TEST_F(BulletWorldTest, CollisionMatrixKeepsLayersApart) {
  Floor(3);
  world.SetLayersCollide(3, 0, false);
  // Set as (3, 0) and read as (0, 3): the matrix is symmetric.
  EXPECT_FALSE(world.LayersCollide(0, 3));
  EXPECT_TRUE(world.LayersCollide(0, 0));
  PhysicsBody* ball = Ball({0, 0.5f, 0});
  for (int step = 0; step < 50; ++step) {
    world.Step(0.02f);
    EXPECT_TRUE(world.contactsBegan().empty());
  }
  // One second of free fall is about 4.9 m, so a ball that passes through the floor ends far below
  // this bound.
  EXPECT_LT(ball->position().y, -1.0f);
  // Turning the pair back on applies to bodies already in the world.
  world.SetLayersCollide(0, 3, true);
  // The ball is put back above the floor and its falling speed cleared, which makes this a fresh
  // drop of 0.85 m that settles well within the second simulated.
  ball->SetPose({0, 1, 0}, {1, 0, 0, 0});
  ball->SetLinearVelocity({0, 0, 0});
  for (int step = 0; step < 50; ++step) world.Step(0.02f);
  EXPECT_NEAR(ball->position().y, 0.15f, 0.01f);
}

struct TriggerCase {
  const char* name;
  // The length of each step in seconds, one Step call per entry.
  std::vector<float> steps;
};

class TriggerStayTest : public BulletWorldTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerStayTest, ReportsEveryBodyInsideOncePerStep) {
  BodySettings t;
  t.isTrigger = true;
  t.shapes = {ShapeSettings::Box({1, 1, 1})};
  // The volume spans y from -0.5 to 1.5 and x from -1 to 1, so it overlaps the floor, holds the
  // balls at x = 0.2 and -0.3, and leaves out the one at 3.
  t.position = {0, 0.5f, 0};
  PhysicsBody* trigger = world.CreateBody(t);
  PhysicsBody* inside = Ball({0.2f, 0.5f, 0});
  inside->SetUseGravity(false);
  PhysicsBody* outside = Ball({3, 0.5f, 0});
  outside->SetUseGravity(false);
  // Its centre is about 0.58 m from the other ball inside while their radii add up to 0.35, so the
  // two make no contact that would spoil the check for none.
  PhysicsBody* resting = Ball({-0.3f, 0.5f, 0.3f}, 0.2f, BodyMotion::Kinematic);
  Floor();  // static: never reported by a trigger even where they overlap
  int entered = 0;
  for (float dt : GetParam().steps) {
    world.Step(dt);
    // Holds from the first step on: a body that was inside from the start counts as staying in the
    // same step in which it enters.
    ASSERT_EQ(world.triggerStays().size(), 2u);
    for (const TriggerEvent& e : world.triggerStays()) {
      EXPECT_EQ(e.trigger, trigger);
      EXPECT_TRUE(e.other == inside || e.other == resting);
    }
    entered += static_cast<int>(world.triggersEntered().size());
    EXPECT_TRUE(world.contactsBegan().empty()) << "triggers push nothing and report no contact";
  }
  // Summed over the whole run, so two means that each body entered once and did not enter again in
  // later steps.
  EXPECT_EQ(entered, 2);
  EXPECT_NEAR(inside->position().x, 0.2f, 1e-4f);
  (void)outside;
}

// The second list mixes in steps shorter than 0.02 s. Stays are counted per Step call, so a step
// of 0.004 s must report the same two bodies as a full one.
INSTANTIATE_TEST_SUITE_P(Steps, TriggerStayTest,
                         ::testing::Values(TriggerCase{"fixed", {0.02f, 0.02f, 0.02f, 0.02f}},
                                           TriggerCase{"slowMotion", {0.02f, 0.004f, 0.004f, 0.02f, 0.004f, 0.013f}}),
                         testing_support::ByName{});

TEST_F(BulletWorldTest, TriggerExitWhenABodyLeavesButNotWhenItIsDestroyed) {
  BodySettings t;
  t.isTrigger = true;
  t.shapes = {ShapeSettings::Box({1, 1, 1})};
  world.CreateBody(t);
  PhysicsBody* a = Ball({0, 0, 0});
  a->SetUseGravity(false);
  PhysicsBody* b = Ball({0.5f, 0, 0});
  b->SetUseGravity(false);
  world.Step(0.02f);
  ASSERT_EQ(world.triggersEntered().size(), 2u);
  // Both bodies are gone from the volume before the next step, one moved and one destroyed, so
  // that step has to tell the two apart.
  a->SetPose({5, 0, 0}, {1, 0, 0, 0});
  world.DestroyBody(b);
  world.Step(0.02f);
  ASSERT_EQ(world.triggersExited().size(), 1u);
  EXPECT_EQ(world.triggersExited()[0].other, a);
  EXPECT_TRUE(world.triggerStays().empty());
}

TEST_F(BulletWorldTest, RaycastTakesTheNearestHitOnTheMaskedLayers) {
  BodySettings s;
  s.motion = BodyMotion::Static;
  s.shapes = {ShapeSettings::Box({0.5f, 0.5f, 0.5f})};
  s.position = {0, 0, -5};
  s.layer = 1;
  PhysicsBody* nearBox = world.CreateBody(s);
  s.position = {0, 0, -10};
  s.layer = 2;
  PhysicsBody* farBox = world.CreateBody(s);
  BodySettings t;
  t.isTrigger = true;
  t.shapes = {ShapeSettings::Box({0.5f, 0.5f, 0.5f})};
  t.position = {0, 0, -2};
  PhysicsBody* volume = world.CreateBody(t);

  // Distances run from the origin to the face turned towards it: 5 - 0.5, 10 - 0.5 and 2 - 0.5. A
  // null body means a miss is expected, and the distance is then not read.
  struct Case {
    std::uint32_t mask;
    bool triggers;
    PhysicsBody* expected;
    float distance;
  } cases[] = {
      {kAllLayers, false, nearBox, 4.5f},
      {1u << 2, false, farBox, 9.5f},
      {1u << 5, false, nullptr, 0},
      {kAllLayers, true, volume, 1.5f},
  };
  for (const Case& c : cases) {
    // The range is infinite, and infinity times a zero in the direction is NaN, so the world has
    // to take it as no limit and not simply multiply it out to an end point.
    auto hit = world.Raycast({0, 0, 0}, {0, 0, -1}, std::numeric_limits<float>::infinity(), c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << "mask " << c.mask;
    EXPECT_EQ(hit->body, c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
  }
  // The trigger volume at 1.5 m lies within this range, so the miss also shows that triggers are
  // left out unless asked for.
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, -1}, 4.0f).has_value()) << "shorter than the nearest box";
}

TEST_F(BulletWorldTest, SphereSweepFindsEverythingInItsColumnIncludingStartOverlaps) {
  // A ball is hit when its centre comes within 1.0 + 0.2 = 1.2 m of the moving centre. Offsets of
  // 0.9, 0.3 and 1.1 pass; the two of 1.5 do not.
  PhysicsBody* high = Ball({0.9f, 60.0f, 0}, 0.2f, BodyMotion::Static);       // within radius of the line
  PhysicsBody* atStart = Ball({0.3f, 0.0f, 0}, 0.2f, BodyMotion::Static);     // inside the sphere at the start
  PhysicsBody* below = Ball({0.0f, -1.5f, 0}, 0.2f, BodyMotion::Static);      // under the start, out of reach
  PhysicsBody* aside = Ball({1.5f, 5.0f, 0}, 0.2f, BodyMotion::Static);       // off the column
  PhysicsBody* justBelow = Ball({0.0f, -1.1f, 0}, 0.2f, BodyMotion::Static);  // under, within reach
  const auto hits = world.SphereSweepAll({0, 0, 0}, 1.0f, {0, 1, 0});
  // Counts per body, so one found both by the overlap test and by the sweep would show up as two.
  auto count = [&](PhysicsBody* b) {
    int n = 0;
    for (const PhysicsHit& h : hits) n += h.body == b;
    return n;
  };
  EXPECT_EQ(count(high), 1);
  EXPECT_EQ(count(atStart), 1);
  EXPECT_EQ(count(justBelow), 1);
  EXPECT_EQ(count(below), 0);
  EXPECT_EQ(count(aside), 0);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits.back().body, high) << "nearest first";
  // The spheres touch when their centres are 1.2 m apart. With 0.9 m of that sideways, 0.79 m is
  // left along the path, so the hit comes at about 59.2 m.
  EXPECT_NEAR(hits.back().distance, 60.0f - std::sqrt(1.2f * 1.2f - 0.9f * 0.9f), 0.05f);
  EXPECT_EQ(hits.front().distance, 0.0f);

  // The reason for the overlap test: Bullet's own sweep passes over the body it starts in.
  btSphereShape sphere(1.0f);
  btCollisionWorld::ClosestConvexResultCallback closest(btVector3(0, 0, 0), btVector3(0, 100, 0));
  world.bullet().convexSweepTest(&sphere, btTransform::getIdentity(),
                                 btTransform(btQuaternion::getIdentity(), btVector3(0, 100, 0)), closest);
  ASSERT_TRUE(closest.hasHit());
  EXPECT_EQ(closest.m_hitCollisionObject, &high->bullet());
}

TEST_F(BulletWorldTest, KinematicToDynamicKeepsThePoseAndTheAnimatedVelocity) {
  PhysicsBody* body = Ball({0, 5, 0}, 0.2f, BodyMotion::Kinematic);
  // Starts at 1 so that the first step already moves the body by 0.03 m. The velocity comes from
  // the targets: 0.03 m in 0.02 s is 1.5 m/s.
  for (int step = 1; step <= 10; ++step) {
    body->MoveTo({0.03f * step, 5, 0}, {1, 0, 0, 0});  // 1.5 m/s along +X
    world.Step(0.02f);
    EXPECT_NEAR(body->position().y, 5.0f, 1e-5f) << "kinematic bodies do not fall";
  }
  const glm::vec3 before = body->position();
  body->SetMotion(BodyMotion::Dynamic);
  EXPECT_NEAR(glm::length(body->position() - before), 0.0f, 1e-5f);
  EXPECT_NEAR(body->linearVelocity().x, 1.5f, 1e-3f);
  world.Step(0.02f);
  // One step of gravity adds about 9.81 * 0.02 = 0.2 m/s downwards.
  EXPECT_LT(body->linearVelocity().y, -0.1f) << "simulated bodies fall";

  body->SetMotion(BodyMotion::Kinematic);
  const glm::vec3 held = body->position();
  EXPECT_EQ(body->linearVelocity(), glm::vec3(0.0f));
  // No MoveTo here, so the body stands still while kinematic, and the earlier 1.5 m/s must not
  // come back when it turns dynamic.
  for (int step = 0; step < 5; ++step) world.Step(0.02f);
  EXPECT_NEAR(glm::length(body->position() - held), 0.0f, 1e-5f);
  body->SetMotion(BodyMotion::Dynamic);
  EXPECT_NEAR(glm::length(body->linearVelocity()), 0.0f, 1e-4f) << "a kinematic body that stood still stays still";
}

TEST_F(BulletWorldTest, ContinuousDetectionStopsFastBallsAtThinWalls) {
  BodySettings wall;
  wall.motion = BodyMotion::Static;
  wall.shapes = {ShapeSettings::Box({5, 5, 0.05f})};
  wall.position = {0, 0, -10};
  world.CreateBody(wall);
  for (bool continuous : {false, true}) {
    PhysicsBody* ball = Ball({0, 0, 0}, 0.1f);
    ball->SetUseGravity(false);
    ball->SetContinuous(continuous);
    // At 150 m/s the ball covers 3 m per step, going from z = -9 to -12 past a wall 0.1 m thick,
    // so no step ends with the two overlapping.
    ball->SetLinearVelocity({0, 0, -150});
    for (int step = 0; step < 10; ++step) world.Step(0.02f);
    if (continuous) {
      EXPECT_GT(ball->position().z, -10.0f) << "stopped in front of the wall";
    } else {
      EXPECT_LT(ball->position().z, -10.0f) << "without it the ball tunnels (the reason for the switch)";
    }
    // Removed so that the next pass starts with nothing but the wall.
    world.DestroyBody(ball);
  }
}

TEST_F(BulletWorldTest, CompoundShapesKeepTheirOffsetsAndNameTheShapeHit) {
  BodySettings s;
  s.motion = BodyMotion::Dynamic;
  s.useGravity = false;
  s.shapes = {ShapeSettings::Box({0.5f, 0.5f, 0.5f}, {-2, 0, 0}), ShapeSettings::Sphere(0.5f, {2, 0, 0})};
  s.position = {0, 3, 0};
  PhysicsBody* body = world.CreateBody(s);
  // Bullet places a body by its centre of mass, but position() has to give back the origin the
  // settings named. By volume, 1 against 0.52, the centre of mass lies near x = -0.63.
  EXPECT_NEAR(body->position().x, 0.0f, 1e-5f);
  EXPECT_GT(body->centerOfMass().x, -2.0f);
  EXPECT_LT(body->centerOfMass().x, 0.0f) << "the box has more volume than the sphere";
  auto box = world.Raycast({-2, 10, 0}, {0, -1, 0});
  auto sphere = world.Raycast({2, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(box && sphere);
  // The index follows the order of the shapes in the settings: box first, sphere second.
  EXPECT_EQ(box->shapeIndex, 0);
  EXPECT_EQ(sphere->shapeIndex, 1);
  EXPECT_NEAR(sphere->distance, 6.5f, 1e-3f);
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}).has_value()) << "nothing between the shapes";
}

TEST_F(BulletWorldTest, HingeLimitsAreRightHandedAboutTheAxis) {
  // Spinning one way runs into the upper limit of 1 rad. The other way meets the lower limit of 0
  // at once, so the angle hardly leaves its start.
  for (float spin : {8.0f, -8.0f}) {
    BodySettings s;
    s.shapes = {ShapeSettings::Capsule(0.05f, 0.5f, 1, {0, -0.25f, 0})};
    s.position = {0, 2, 0};
    s.useGravity = false;
    PhysicsBody* body = world.CreateBody(s);
    JointSettings j;
    j.kind = JointKind::Hinge;
    j.body = body;
    j.axis = {1, 0, 0};
    j.lowerLimit = 0.0f;
    j.upperLimit = 1.0f;
    PhysicsJoint* joint = world.CreateJoint(j);
    ASSERT_NE(joint, nullptr);
    body->SetAngularVelocity({spin, 0, 0});
    float extreme = 0.0f;
    float endZ = 0.0f;  // where the hanging end points at the extreme
    for (int step = 0; step < 100; ++step) {
      world.Step(0.02f);
      const float angle = joint->hingeAngle();
      // Keeps the furthest angle in the direction of the spin, together with where the capsule
      // pointed at that moment, so the two checks below describe the same pose.
      if (spin > 0 ? angle > extreme : angle < extreme) {
        extreme = angle;
        endZ = (body->rotation() * glm::vec3(0, -1, 0)).z;
      }
    }
    if (spin > 0) {
      EXPECT_NEAR(extreme, 1.0f, 0.1f);
      // Right-handed about +X: the hanging end swings towards −Z.
      EXPECT_LT(endZ, -0.7f);
    } else {
      EXPECT_NEAR(extreme, 0.0f, 0.1f);
    }
    EXPECT_NEAR(glm::length(body->position() - glm::vec3(0, 2, 0)), 0.0f, 0.02f) << "the anchor holds";
    world.DestroyBody(body);
    // Destroying the body detaches the joint but leaves the joint object valid, so it still has to
    // be destroyed by its own call.
    EXPECT_FALSE(joint->attached());
    world.DestroyJoint(joint);
  }
}

TEST_F(BulletWorldTest, ConeTwistHoldsItsSwingLimitAndAnchor) {
  BodySettings s;
  s.shapes = {ShapeSettings::Capsule(0.05f, 0.5f, 1, {0, -0.25f, 0})};
  s.position = {0, 2, 0};
  PhysicsBody* body = world.CreateBody(s);
  JointSettings j;
  j.kind = JointKind::ConeTwist;
  j.body = body;
  j.axis = {0, -1, 0};
  j.swingAxis = {1, 0, 0};
  j.swing1Limit = j.swing2Limit = 0.5f;
  j.twistLimit = 0.2f;
  ASSERT_NE(world.CreateJoint(j), nullptr);
  // The spin is about Z, across the twist axis along -Y, so it drives the swing and not the twist.
  body->SetAngularVelocity({0, 0, 20});
  float worst = 0.0f;
  for (int step = 0; step < 100; ++step) {
    world.Step(0.02f);
    const glm::vec3 down = body->rotation() * glm::vec3(0, -1, 0);
    // The capsule points along -Y at rest, so -down.y is the cosine of its tilt. The clamp matters
    // because rounding can push it just past 1, where acos gives NaN.
    worst = std::max(worst, std::acos(std::clamp(-down.y, -1.0f, 1.0f)));
    EXPECT_NEAR(glm::length(body->position() - glm::vec3(0, 2, 0)), 0.0f, 0.03f);
  }
  // The lower bound shows that the body really swung; without it a joint that is stuck would pass.
  // The upper one allows 0.15 rad of give past the limit.
  EXPECT_GT(worst, 0.3f);
  EXPECT_LT(worst, 0.5f + 0.15f);
}

// Calls a function from inside the world's next step, where Bullet calls its own callbacks.
struct InsideStep : btActionInterface {
  explicit InsideStep(std::function<void()> call) : during(std::move(call)) {}
  void updateAction(btCollisionWorld*, btScalar) override {
    if (during) during();
    // Dropped after its first run, so the call is made once even if the action is updated again,
    // and the count of one error stays exact.
    during = nullptr;
  }
  void debugDraw(btIDebugDraw*) override {}
  std::function<void()> during;
};

struct LockedCase {
  const char* name;
  // What the step's callback tries on a world of two balls joined by a hinge.
  std::function<void(BulletWorld&, PhysicsBody* ball, PhysicsJoint* joint)> call;
};

class LockedWorldTest : public BulletWorldTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedWorldTest, ChangesFromInsideAStepAreRefusedWithAnErrorAndTheWorldGoesOn) {
  PhysicsBody* ball = Ball({0, 2, 0});
  PhysicsBody* other = Ball({0, 3, 0});
  JointSettings j;
  j.kind = JointKind::Hinge;
  j.body = ball;
  j.connected = other;
  PhysicsJoint* joint = world.CreateJoint(j);
  ASSERT_NE(joint, nullptr);

  InsideStep inside([&] { GetParam().call(world, ball, joint); });
  // Bullet is given a pointer to a local object, so the action must be removed again before this
  // test returns, and here before the next Step.
  world.bullet().addAction(&inside);
  LogCapture log;
  world.Step(0.02f);
  world.bullet().removeAction(&inside);
  // One error, two bodies and a joint still attached: the refused call left the world as it was.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(log.Contains("from inside the step was ignored"));
  EXPECT_EQ(world.bodyCount(), 2u);
  ASSERT_EQ(ball->joints().size(), 1u);
  EXPECT_TRUE(joint->attached());

  // Between steps the same calls work again.
  world.DestroyJoint(joint);
  world.DestroyBody(other);
  world.Step(0.02f);
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_TRUE(ball->joints().empty());
  // The capture is still running, so an unchanged count shows that the calls made between steps
  // logged no error.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

// The create calls also answer with null, which their cases check themselves. For the destroy and
// step calls, the log and the unchanged world tell of the refusal.
INSTANTIATE_TEST_SUITE_P(
    Calls, LockedWorldTest,
    ::testing::Values(
        LockedCase{"create body",
                   [](BulletWorld& w, PhysicsBody*, PhysicsJoint*) {
                     BodySettings s;
                     s.shapes = {ShapeSettings::Sphere(0.1f)};
                     EXPECT_EQ(w.CreateBody(s), nullptr);
                   }},
        LockedCase{"destroy body", [](BulletWorld& w, PhysicsBody* b, PhysicsJoint*) { w.DestroyBody(b); }},
        LockedCase{"create joint",
                   [](BulletWorld& w, PhysicsBody* b, PhysicsJoint*) {
                     JointSettings j;
                     j.body = b;
                     EXPECT_EQ(w.CreateJoint(j), nullptr);
                   }},
        LockedCase{"destroy joint", [](BulletWorld& w, PhysicsBody*, PhysicsJoint* j) { w.DestroyJoint(j); }},
        LockedCase{"step", [](BulletWorld& w, PhysicsBody*, PhysicsJoint*) { w.Step(0.02f); }}),
    testing_support::ByName{});

struct BadLayerCase {
  const char* name;
  int layerA;
  int layerB;
};

class BadLayerTest : public BulletWorldTest, public ::testing::WithParamInterface<BadLayerCase> {};

TEST_P(BadLayerTest, IsLoggedAndChangesNothing) {
  const auto [name, a, b] = GetParam();
  LogCapture log;
  world.SetLayersCollide(a, b, false);
  EXPECT_FALSE(world.LayersCollide(a, b));
  // One error per call, even where both layers are out of range: one from setting and one from
  // asking. LayerMask below adds the third.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
  // Picks the first layer that is out of range, so with both out it is a that the message has to
  // name.
  const int bad = (a < 0 || a >= kLayerCount) ? a : b;
  EXPECT_EQ(world.LayerMask(bad), 0u);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
  EXPECT_TRUE(log.Contains("layer " + std::to_string(bad) + " was ignored"));
  // The valid partner, such as layer 5 in the pair with kLayerCount, must not have lost a bit to
  // the refused call.
  for (int layer = 0; layer < kLayerCount; ++layer) EXPECT_EQ(world.LayerMask(layer), kAllLayers) << layer;
}

// INT_MIN is the value that overflows when negated, so the range check has to come before any
// arithmetic on the layer.
INSTANTIATE_TEST_SUITE_P(Layers, BadLayerTest,
                         ::testing::Values(BadLayerCase{"below the first", -1, 0},
                                           BadLayerCase{"past the last", 5, kLayerCount},
                                           BadLayerCase{"both out", kLayerCount, -3},
                                           BadLayerCase{"far below", INT_MIN, 31}),
                         testing_support::ByName{});

}  // namespace
}  // namespace engine
