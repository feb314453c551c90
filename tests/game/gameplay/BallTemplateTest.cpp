// The shipped balls, loaded from their templates and thrown in a real physics world: each one plays
// differently, not only in colour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "../hazards/HazardFixture.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameSetup.h"
#include "game/gameplay/BallLogic.h"

namespace game {
namespace {

class BallTemplateTest : public testing::HazardTest {
 protected:
  // The game has to be registered before a template is loaded, since the templates carry game
  // components such as BallLogic.
  BallTemplateTest() { RegisterGame(engine); }

  // A failed load is reported with its error but does not end the test; the empty asset that comes
  // back tests false, so callers check it before use.
  engine::Asset<engine::Template> Load(const std::string& name) {
    auto loaded = engine.assets().Load<engine::Template>(name);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error());
    return loaded.ok() ? loaded.value() : engine::Asset<engine::Template>{};
  }
  /// A copy of the ball `name` at `from`, launched towards `to` when it starts.
  engine::GameObject* Throw(const std::string& name, glm::vec3 from, glm::vec3 to) {
    auto ball = Load(name);
    if (!ball) return nullptr;
    engine::GameObject* o = engine::Instantiate(*ball, from, glm::quat(1, 0, 0, 0));
    // Turning the copy after it is made is early enough, because the ball takes its launch
    // direction from its forward axis only when it starts.
    o->transform().LookAt(to);
    return o;
  }
  /// Springy as the levels' grounds are: a contact springs back by the product of both sides, so
  /// the ball's own bounciness decides.
  void Ground() {
    engine::GameObject* ground = scene().CreateObjectInactive("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at height 0.
    ground->transform().SetPosition({0, -0.5f, 0});
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->size = {20, 1, 20};
    box->bounciness = 1.0f;
    ground->SetActive(true);
  }
  /// The speed a free part has after a ball thrown at it from 1.5 m has struck it.
  float SpeedAfterHit(const std::string& ball) {
    BodyPartsLogic* part = CreatePart("Part", {0, 1, 0});
    Throw(ball, {0, 1, -1.5f}, {0, 1, 0});
    PhysicsSteps(30);
    const float speed = glm::length(Velocity(part));
    engine::Destroy(&part->gameObject());
    // Whatever is left of the throw is removed as well, because this method runs twice in one test
    // and the second ball must meet nothing from the first.
    for (engine::GameObject* b : Roots("Ball")) engine::Destroy(b);
    // One more step lets the destroyed objects leave the world before the next throw.
    PhysicsSteps(1);
    return speed;
  }
};

// One row per shipped ball: the template to load and the values it must hold. The name becomes the
// test's suffix.
struct BallCase {
  const char* name;
  const char* templateName;
  float mass;
  float radius;
  float bounciness;
  // False only for the rubber ball, which also has the highest bounciness in the table, 0.9.
  bool canDestroy;
  // GoogleTest finds this by argument lookup and prints the ball's name in failures instead of the
  // raw bytes of the struct.
  friend void PrintTo(const BallCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from a test class, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would add a second test base.
class ShippedBallTest : public BallTemplateTest, public ::testing::WithParamInterface<BallCase> {};

TEST_P(ShippedBallTest, LoadsWithItsSizeWeightAndSpring) {
  const BallCase& c = GetParam();
  auto ball = Load(c.templateName);
  ASSERT_TRUE(ball);
  // The values are read from the template itself, without making a copy, so nothing has started or
  // moved yet.
  const engine::GameObject& root = ball->root();
  ASSERT_NE(root.GetComponent<engine::Rigidbody>(), nullptr);
  ASSERT_NE(root.GetComponent<engine::SphereCollider>(), nullptr);
  ASSERT_NE(root.GetComponent<BallLogic>(), nullptr);
  EXPECT_FLOAT_EQ(root.GetComponent<engine::Rigidbody>()->mass, c.mass);
  EXPECT_FLOAT_EQ(root.GetComponent<engine::SphereCollider>()->radius, c.radius);
  EXPECT_FLOAT_EQ(root.GetComponent<engine::SphereCollider>()->bounciness, c.bounciness);
  EXPECT_EQ(root.GetComponent<BallLogic>()->canDestroy, c.canDestroy);
  EXPECT_TRUE(root.GetComponent<BallLogic>()->prefabParticleDestroy) << "every ball leaves an effect";
}

INSTANTIATE_TEST_SUITE_P(Balls, ShippedBallTest,
                         ::testing::Values(BallCase{"Beach", "templates/balls/ball_1", 0.4f, 0.16f, 0.45f, true},
                                           BallCase{"Golf", "templates/balls/ball_2", 0.9f, 0.12f, 0.45f, true},
                                           BallCase{"Bowling", "templates/balls/ball_3", 2.5f, 0.22f, 0.45f, true},
                                           BallCase{"Rubber", "templates/balls/ball_4", 0.25f, 0.14f, 0.9f, false},
                                           BallCase{"Basketball", "templates/balls/ball_5", 0.6f, 0.3f, 0.7f, true},
                                           BallCase{"Bomb", "templates/balls/ball_6", 1.2f, 0.2f, 0.1f, true},
                                           BallCase{"Cluster", "templates/balls/ball_7", 0.7f, 0.18f, 0.3f, true}),
                         [](const ::testing::TestParamInfo<BallCase>& info) { return std::string(info.param.name); });

TEST_F(BallTemplateTest, TheBowlingBallShovesAPartHarderThanTheBeachBall) {
  const float beach = SpeedAfterHit("templates/balls/ball_1");
  const float bowling = SpeedAfterHit("templates/balls/ball_3");
  // Without this check a beach ball that missed would give a speed near 0, and the comparison
  // below would pass on any hit by the bowling ball.
  EXPECT_GT(beach, 1.0f) << "the beach ball struck the part";
  EXPECT_GT(bowling, beach * 1.05f);
}

TEST_F(BallTemplateTest, TheBasketballIsWideEnoughToStrikeWhereTheBeachBallPassesBy) {
  // The part's centre lies 0.35 m beside the line of the throw: within reach of the wide ball only.
  BodyPartsLogic* part = CreatePart("Part", {0.35f, 1, 0});
  // The radii are 0.16 for this ball and 0.3 for the basketball. With the part 0.35 aside, the
  // part's own reach must lie between 0.05 and 0.19 for one to miss and the other to strike; a
  // change to any of these sizes can upset the test.
  Throw("templates/balls/ball_1", {0, 1, -1.5f}, {0, 1, 0});
  PhysicsSteps(30);
  EXPECT_LT(glm::length(Velocity(part)), 0.01f) << "the beach ball missed";
  Throw("templates/balls/ball_5", {0, 1, -1.5f}, {0, 1, 0});
  PhysicsSteps(30);
  EXPECT_GT(glm::length(Velocity(part)), 1.0f) << "the basketball struck it";
}

TEST_F(BallTemplateTest, TheRubberBallReboundsFromTheGroundAndLivesOn) {
  Ground();
  engine::GameObject* rubber = Throw("templates/balls/ball_4", {0, 2, 0}, {0, 0, 0});
  // Thrown 3 m to the side, so that the two balls do not meet.
  engine::GameObject* beach = Throw("templates/balls/ball_1", {3, 2, 0}, {3, 0, 0});
  ASSERT_TRUE(rubber && beach);
  engine::Ref<engine::GameObject> beachRef(beach), rubberRef(rubber);
  float highestUpward = 0.0f;
  for (int i = 0; i < 30; ++i) {
    PhysicsSteps(1);
    // The peak over all the steps is kept, as the speed at the end would depend on when the bounce
    // came. The reference is tested first so that a burst ball fails the assertion below instead
    // of being read after it is gone.
    if (rubberRef) highestUpward = std::max(highestUpward, rubberRef->GetComponent<engine::Rigidbody>()->velocity().y);
  }
  EXPECT_FALSE(beachRef) << "the beach ball bursts on the ground";
  ASSERT_TRUE(rubberRef) << "the rubber ball never bursts";
  // The ground's 1.0 times the ball's 0.9 returns nine tenths of the speed, so 10 upwards means a
  // landing at about 11 or more.
  EXPECT_GT(highestUpward, 10.0f) << "it springs back with most of its speed";
}

TEST_F(BallTemplateTest, TheBombThrowsPartsNearWhereItLandsOutwards) {
  Ground();
  BodyPartsLogic* near = CreatePart("Near", {1.0f, 0.3f, 0});
  BodyPartsLogic* far = CreatePart("Far", {6.0f, 0.3f, 0});
  // The bomb comes straight down at x = 0 with a radius of 0.2, a metre from the nearer part, so
  // it is the blast and not a touch that has to move that part.
  Throw("templates/balls/ball_6", {0, 1.5f, 0}, {0, 0, 0});
  PhysicsSteps(20);
  EXPECT_GT(Velocity(near).x, 3.0f) << "pushed away from the blast";
  EXPECT_LT(glm::length(Velocity(far)), 0.01f) << "beyond its reach";
  EXPECT_TRUE(Roots("Ball").empty()) << "the bomb is gone";
}

TEST_F(BallTemplateTest, TheClusterBallScattersShardsWhereItLands) {
  Ground();
  Throw("templates/balls/ball_7", {0, 1.5f, 0}, {0, 0, 0});
  // Stops at the first step that shows shards, so their speeds are read fresh, before later
  // contacts can change them. If none appear in 30 steps, the count below fails.
  for (int i = 0; i < 30 && Roots("Shard").empty(); ++i) PhysicsSteps(1);
  EXPECT_TRUE(Roots("Ball").empty());
  const auto shards = Roots("Shard");
  ASSERT_EQ(shards.size(), 6u);
  for (engine::GameObject* shard : shards) {
    const glm::vec3 v = shard->GetComponent<engine::Rigidbody>()->velocity();
    // Only the horizontal speed counts: a shard that merely rose or fell would not pass.
    EXPECT_GT(glm::length(glm::vec2(v.x, v.z)), 1.0f) << "each flies outwards";
  }
}

}  // namespace
}  // namespace game
