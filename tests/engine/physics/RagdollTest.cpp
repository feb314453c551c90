// The figure template: eleven jointed parts that stand, fall like a body and come to rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "PhysicsTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "support/CaseNames.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Rigidbody;

// Paths are relative to the figure's root. The order matters: index 0 is read as the pelvis and
// index 1 as the chest by the code below.
const char* const kParts[] = {
    "BodyDown",
    "BodyDown/BodyTop",
    "BodyDown/BodyTop/Head",
    "BodyDown/BodyTop/LeftTopHand",
    "BodyDown/BodyTop/LeftTopHand/LeftHand",
    "BodyDown/BodyTop/RightTopHand",
    "BodyDown/BodyTop/RightTopHand/RightHand",
    "BodyDown/LeftTopLeg",
    "BodyDown/LeftTopLeg/LeftLeg",
    "BodyDown/RightTopLeg",
    "BodyDown/RightTopLeg/RightLeg",
};

// The calls build on one another: Spawn fills the part list, one frame lets the joints form, Links
// records the anchors while the pose is untouched, Release hands the parts to the simulation, and
// Run steps and measures.
class RagdollTest : public PhysicsTest {
 protected:
  // Returns null when the template cannot be loaded and leaves the part list empty, so callers
  // check the pointer or the count before going on. It uses EXPECT because ASSERT needs a function
  // returning void.
  GameObject* Spawn(glm::vec3 at = glm::vec3(0.0f)) {
    auto figure = engine.assets().Load<engine::Template>("templates/figure");
    EXPECT_TRUE(figure) << (figure ? "" : figure.error());
    if (!figure) return nullptr;
    GameObject* root = engine::Instantiate(*figure.value(), at, glm::quat(1, 0, 0, 0));
    for (const char* path : kParts) parts.push_back(&root->transform().Find(path)->gameObject());
    return root;
  }
  void Release() {
    for (GameObject* p : parts) p->GetComponent<Rigidbody>()->SetIsKinematic(false);
  }

  // Where each joint's anchor sits on the connected part, from the rest pose.
  struct Link {
    GameObject* own;
    GameObject* connected;
    glm::vec3 anchor;
    glm::vec3 onConnected;
  };
  // Call this before the parts move. The anchor goes from the part's space to the world and from
  // there into the connected part's space, so both points coincide now and their later distance is
  // the stretch of the joint. Taken from a disturbed pose, existing stretch would count as zero.
  std::vector<Link> Links() const {
    std::vector<Link> links;
    for (GameObject* p : parts) {
      auto* j = p->GetComponent<engine::Joint>();
      // The pelvis has no joint, so eleven parts give ten links.
      if (!j) continue;
      GameObject* c = &j->connectedBody->gameObject();
      links.push_back(
          {p, c, j->anchor, c->transform().InverseTransformPoint(p->transform().TransformPoint(j->anchor))});
    }
    return links;
  }

  struct Watch {
    float maxSpeed = 0.0f;
    float maxStretch = 0.0f;
    float deepest = 0.0f;         // the deepest penetration of any contact, metres
    float deepestAtRest = 0.0f;   // the same over the last second
    // Stays at -1 until a rest has lasted 3 s, so callers must check for >= 0 before an upper
    // bound means anything.
    float restStartedAt = -1.0f;  // seconds of simulation since the push
    float longestRest = 0.0f;
  };
  // Steps `seconds` of simulation in steps of `dt`, watching for explosions, stretching, sinking and
  // the watched part (the chest) coming to rest.
  Watch Run(float seconds, float dt, const std::vector<Link>& links) {
    // Step length and frame length are the same, so a frame runs one step and no short-lived peak
    // passes between two measurements.
    engine.time().SetFixedDeltaTime(dt);
    Watch w;
    // Rounded, not truncated: 10 / 0.02 in floats could come out just below 500 and lose a step.
    const int steps = static_cast<int>(std::lround(seconds / dt));
    float restSince = -1.0f;
    for (int i = 0; i < steps; ++i) {
      engine.RunFrame(dt);
      const float t = (i + 1) * dt;
      for (GameObject* p : parts) {
        const engine::PhysicsBody* body = p->GetComponent<Rigidbody>()->body();
        w.maxSpeed = std::max(w.maxSpeed, glm::length(body->linearVelocity()));
      }
      const float depth = DeepestContact();
      w.deepest = std::max(w.deepest, depth);
      if (t > seconds - 1.0f) w.deepestAtRest = std::max(w.deepestAtRest, depth);
      for (const Link& l : links) {
        const glm::vec3 a = l.own->transform().TransformPoint(l.anchor);
        const glm::vec3 b = l.connected->transform().TransformPoint(l.onConnected);
        w.maxStretch = std::max(w.maxStretch, glm::length(a - b));
      }
      // Only the chest decides when the figure rests; limbs may still twitch.
      const float speed = glm::length(parts[1]->GetComponent<Rigidbody>()->velocity());
      // A rest runs from the first slow step until the speed reaches 0.2 m/s again. If the chest
      // turns slow at t = 2 and stays so, the rest grows to 3 s at t = 5 and restStartedAt becomes
      // 2, the start and not the moment of detection. Later rests cannot overwrite it.
      if (speed < 0.2f) {
        if (restSince < 0.0f) restSince = t;
        if (t - restSince > w.longestRest) {
          w.longestRest = t - restSince;
          if (w.restStartedAt < 0.0f && w.longestRest >= 3.0f) w.restStartedAt = restSince;
        }
      } else {
        restSince = -1.0f;
      }
    }
    return w;
  }

  // Goes from Bullet's object through its user pointer to the engine body and the game object
  // bound to it. The floor is recognized by name alone, so it must keep the default name that
  // Floor() gives.
  static bool OnFloor(const btCollisionObject* o) {
    const auto* body = static_cast<const engine::PhysicsBody*>(o->getUserPointer());
    return static_cast<const engine::BodyBinding*>(body->user())->object->name() == "Floor";
  }
  // The deepest any part (or ball) reaches into the floor.
  float DeepestContact() {
    // The manifolds are Bullet's contact records from the latest step. The downcast holds only
    // while the world is built on a btCollisionDispatcher.
    btCollisionDispatcher* d = static_cast<btCollisionDispatcher*>(physics->world().bullet().getDispatcher());
    float deepest = 0.0f;
    for (int i = 0; i < d->getNumManifolds(); ++i) {
      const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
      if (!OnFloor(m->getBody0()) && !OnFloor(m->getBody1())) continue;
      // Bullet reports overlap as a negative distance, so -0.02 counts as 0.02 m deep. Starting
      // from 0 leaves out contacts that are still apart.
      for (int j = 0; j < m->getNumContacts(); ++j) deepest = std::max(deepest, -m->getContactPoint(j).getDistance());
    }
    return deepest;
  }

  std::vector<GameObject*> parts;
};

TEST_F(RagdollTest, TemplateHasElevenTaggedJointedPartsStandingAboutOnePointEightMetres) {
  // A layer of its own lets the upward rays below mask the floor out and meet the feet.
  Floor()->SetLayer(3);
  GameObject* root = Spawn();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(parts.size(), 11u);
  int joints = 0;
  for (GameObject* p : parts) {
    EXPECT_EQ(p->tag(), "Player") << p->name();
    EXPECT_NE(p->GetComponent<Rigidbody>(), nullptr) << p->name();
    EXPECT_NE(p->GetComponent<engine::Collider>(), nullptr) << p->name();
    if (auto* j = p->GetComponent<engine::Joint>()) {
      ++joints;
      EXPECT_EQ(&j->connectedBody->transform(), p->transform().parent()) << "joined to its parent part: " << p->name();
    }
  }
  EXPECT_EQ(joints, 10) << "every part but the pelvis hangs on its parent";
  Steps(50);  // posed parts stay where the template puts them
  engine::RaycastHit top;
  ASSERT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, top));
  EXPECT_EQ(top.gameObject()->name(), "Head");
  EXPECT_NEAR(top.point.y, 1.79f, 0.03f);
  // One ray under each leg; a foot at height 0 means that the figure stands on the floor's
  // surface, neither above nor in it.
  for (float x : {-0.1f, 0.1f}) {
    engine::RaycastHit foot;
    ASSERT_TRUE(engine::Physics::Raycast({x, -1, 0}, {0, 1, 0}, foot, 10.0f, ~(1u << 3)));  // from under the floor
    EXPECT_NEAR(foot.point.y, 0.0f, 0.01f) << foot.gameObject()->name();
  }
}

// One way of knocking the figure over: the step length, and the velocity given to the chest alone,
// which drags the other parts through the joints.
struct RestCase {
  const char* name;
  float dt;
  glm::vec3 push;
};

class RagdollRestTest : public RagdollTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RagdollRestTest, FallsTumblesAndComesToRestWithoutStretchingOrSinking) {
  Floor();
  Spawn();
  ASSERT_EQ(parts.size(), 11u);
  engine.time().SetFixedDeltaTime(GetParam().dt);
  engine.RunFrame(GetParam().dt);  // joints are made in the template's pose
  // Has to come before Release, while the parts still hold the template's pose.
  const auto links = Links();
  Release();
  parts[1]->GetComponent<Rigidbody>()->SetVelocity(GetParam().push);
  const Watch w = Run(10.0f, GetParam().dt, links);
  EXPECT_LT(w.maxSpeed, 12.0f) << "no explosion";
  EXPECT_LT(w.maxStretch, 0.05f) << "joints hold";
  // A part striking the floor at 6 m/s dips into it for the one step of the impact (discrete
  // collision at 50 Hz); it must never pass through or stay in.
  EXPECT_LT(w.deepest, 0.15f) << "nothing passes into the floor";
  EXPECT_LT(w.deepestAtRest, 0.01f) << "nothing sinks while lying";
  std::cout << GetParam().name << ": max speed " << w.maxSpeed << ", stretch " << w.maxStretch << ", deepest "
            << w.deepest << " (" << w.deepestAtRest << " at rest), rest from " << w.restStartedAt << " s\n";
  // Needed beside the next check, because the -1 of a figure that never rested would pass as less
  // than 5.
  EXPECT_GE(w.restStartedAt, 0.0f) << "slow for 3 s on end";
  EXPECT_LT(w.restStartedAt, 5.0f) << "within a few seconds of the push";
  EXPECT_GT(w.longestRest, 4.0f) << "and it stays at rest";
  EXPECT_LT(parts[0]->transform().position().y, 0.4f) << "lying, not standing";
  // Slow is not enough here: every part has to be asleep, and the message shows which one still
  // moves and how fast.
  for (GameObject* p : parts) {
    auto* r = p->GetComponent<Rigidbody>();
    EXPECT_TRUE(r->IsSleeping()) << p->name() << " v " << glm::length(r->velocity()) << " w "
                                 << glm::length(r->angularVelocity());
  }
}

// The first two cases share a push and differ in step length, 500 steps against 2500 for the same
// 10 s, so the joints must hold at either rate.
INSTANTIATE_TEST_SUITE_P(Steps, RagdollRestTest,
                         ::testing::Values(RestCase{"fiftyHertz", 0.02f, {4, 0, -2}},
                                           RestCase{"slowMotionStep", 0.004f, {4, 0, -2}},
                                           RestCase{"backwardsHard", 0.02f, {0, 3, 9}},
                                           RestCase{"gentle", 0.02f, {3, 0, -2}}),
                         testing_support::ByName{});

TEST_F(RagdollTest, TwentyBallsAtOnceThrowItWithoutBreakingIt) {
  Floor();
  Spawn();
  engine.RunFrame(0.02f);
  const auto links = Links();
  Release();
  for (int i = 0; i < 20; ++i) {
    // The balls form a ring of radius 3, 18 degrees apart, with heights from 0.6 to 1.74.
    // Neighbours start over 0.9 m apart, so none overlap at the start.
    const float angle = 6.2831853f * i / 20.0f;
    const glm::vec3 at(3.0f * std::cos(angle), 0.6f + 0.06f * i, 3.0f * std::sin(angle));
    GameObject* ball = Ball("Ball" + std::to_string(i), at, 0.15f);
    auto* body = ball->GetComponent<Rigidbody>();
    ball->AddComponent<ContactLog>()->onEnter = [](const engine::Collision& c) {
      // What a ball does to a struck part: sets it flying at its push speed.
      if (c.rigidbody && c.gameObject->CompareTag("Player")) {
        c.rigidbody->SetVelocity(glm::normalize(c.rigidbody->position() - c.thisCollider->transform().position()) *
                                 9.0f);
      }
    };
    // At 20 m/s a ball covers 0.4 m per step, more than its own diameter of 0.3 m, so stepwise
    // checks alone could let it jump over a thin limb.
    body->continuous = true;
    body->SetContinuous(true);
    body->SetVelocity(glm::normalize(glm::vec3(0, 1.1f, 0) - at) * 20.0f);
  }
  const Watch w = Run(10.0f, 0.02f, links);
  EXPECT_LT(w.maxStretch, 0.08f) << "joints hold even when parts are flung apart";
  EXPECT_LT(w.deepest, 0.15f);
  EXPECT_LT(w.deepestAtRest, 0.01f);
  std::cout << "twenty balls: max speed " << w.maxSpeed << ", stretch " << w.maxStretch << ", deepest " << w.deepest
            << " (" << w.deepestAtRest << " at rest), rest from " << w.restStartedAt << " s\n";
  // Guards the next line, which -1 would also satisfy.
  EXPECT_GE(w.restStartedAt, 0.0f);
  EXPECT_LT(w.restStartedAt, 6.0f);
}

}  // namespace
}  // namespace physics_test
