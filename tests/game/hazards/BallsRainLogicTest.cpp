/*
 * Drives a rain of projectiles over a camera target and checks how many fall, which kind, when,
 * where and with what aim. Most tests create a target and a rain, call StartRain, and let Record
 * step frames and list each new root object with its name and game time. The order of drops and
 * the pauses between them are read from that list. Each drop takes two stages, placing the spawn
 * point and then aiming and dropping a frame later, which is why the timing bounds include an
 * extra frame. The draws of count, pause and offset are also tested directly with the engine's
 * random source.
 */
#include "game/hazards/BallsRainLogic.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "HazardFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "game/gameplay/FollowerCamera.h"

namespace game {
namespace {

/// A rain whose projectiles are plain named objects ("Hole" and "Ball"), a camera that follows a
/// bare target object, and a record of what each frame dropped.
class BallsRainLogicTest : public testing::HazardTest {
 protected:
  // Built inactive and activated after the last field is set. The two templates differ in name
  // only, which is enough for Names to tell the kinds apart.
  BallsRainLogic* CreateRain(std::int32_t minCount, std::int32_t maxCount, float delay = 0.1f) {
    engine::GameObject* object = scene().CreateObjectInactive("BallsRain");
    engine::GameObject* point = scene().CreateObject("PointShoot", &object->transform());
    auto* rain = object->AddComponent<BallsRainLogic>();
    rain->prefabBlackHole = MakeTemplate("Hole", [](engine::GameObject&) {});
    rain->prefabsBalls = {MakeTemplate("Ball", [](engine::GameObject&) {})};
    rain->pointShoot = point;
    rain->minQuantityBalls = minCount;
    rain->maxQuantityBalls = maxCount;
    rain->approximateDelayBetweenSpawn = delay;
    rain->radiusSpawning = 2.0f;
    rain->valueAddPositionY = 5.0f;
    object->SetActive(true);
    return rain;
  }

  // The rain gets its target by way of the camera, so a test that skips this helper runs a rain
  // with nothing to aim at.
  engine::GameObject* CreateTarget(glm::vec3 position) {
    engine::GameObject* rig = scene().CreateObject("CameraRig");
    engine::GameObject* lens = scene().CreateObject("Camera", &rig->transform());
    lens->transform().SetLocalPosition({0, 0, 6});
    auto* camera = rig->AddComponent<FollowerCamera>();
    camera->cameraTransform = lens;
    engine::GameObject* target = scene().CreateObject("Target");
    target->transform().SetPosition(position);
    camera->SetTargetTransform(target);
    return target;
  }

  struct Drop {
    std::string name;
    double time;
    engine::GameObject* object;
  };

  /// Steps `frames` frames of `dt`, noting every projectile that appears, in order.
  std::vector<Drop> Record(int frames, double dt = 0.01) {
    std::vector<Drop> drops;
    std::set<engine::GameObject*> seen;
    // Roots that exist already count as seen; otherwise the rain, the camera rig and the target
    // would be listed as drops in the first frame.
    for (engine::GameObject* root : scene().roots()) seen.insert(root);
    for (int i = 0; i < frames; ++i) {
      Step(1, dt);
      for (engine::GameObject* root : scene().roots())
        if (seen.insert(root).second) drops.push_back({root->name(), engine.time().time(), root});
    }
    return drops;
  }

  static std::vector<std::string> Names(const std::vector<Drop>& drops) {
    std::vector<std::string> names;
    for (const Drop& d : drops) names.push_back(d.name);
    return names;
  }
};

TEST_F(BallsRainLogicTest, TheCountExcludesTheUpperBoundAndEveryAllowedCountOccurs) {
  BallsRainLogic* rain = CreateRain(5, 8);
  std::set<std::int32_t> counts;
  // With three possible counts, 300 draws make it practically impossible for one of them to be
  // missed.
  for (int i = 0; i < 300; ++i) counts.insert(rain->DrawQuantity(engine.random()));
  EXPECT_EQ(counts, (std::set<std::int32_t>{5, 6, 7}));
}

TEST_F(BallsRainLogicTest, CountsThatCannotBeDrawnNormallyHaveAFixedMeaning) {
  struct Case {
    std::int32_t min, max;
    std::int32_t lowest, highest;
  };
  const Case cases[] = {
      {4, 4, 4, 4},    // equal bounds: exactly that many
      {7, 2, 7, 7},    // upper below lower: the lower bound
      {0, 0, 0, 0},    // nothing
      {-5, -5, 0, 0},  // a negative count drops nothing
      {-3, 2, 0, 1},   // negative draws count as zero
  };
  for (const Case& c : cases) {
    BallsRainLogic* rain = CreateRain(c.min, c.max);
    for (int i = 0; i < 100; ++i) {
      const std::int32_t n = rain->DrawQuantity(engine.random());
      EXPECT_GE(n, c.lowest) << c.min << ".." << c.max;
      EXPECT_LE(n, c.highest) << c.min << ".." << c.max;
    }
  }
}

TEST_F(BallsRainLogicTest, TheFirstThreeProjectilesAreBlackHolesAndTheFourthIsTheFirstBall) {
  CreateTarget({0, 1, 0});
  BallsRainLogic* rain = CreateRain(5, 5);
  rain->StartRain();
  // 200 frames of 0.01 s are 2 s, ample for five drops with a mean pause of 0.1 s, so the list
  // also shows that nothing falls after the fifth.
  EXPECT_EQ(Names(Record(200)), (std::vector<std::string>{"Hole", "Hole", "Hole", "Ball", "Ball"}));
  EXPECT_EQ(rain->spawnedCount(), 5);
}

TEST_F(BallsRainLogicTest, ARainOfTwoDropsTwoBlackHolesAndNoBall) {
  CreateTarget({0, 1, 0});
  CreateRain(2, 2)->StartRain();
  EXPECT_EQ(Names(Record(200)), (std::vector<std::string>{"Hole", "Hole"}));
}

TEST_F(BallsRainLogicTest, PausesLieWithinAQuarterOfTheMeanInGameTimeAlsoInSlowMotion) {
  CreateTarget({0, 1, 0});
  const double dt = 0.01;
  for (float scale : {1.0f, 0.25f}) {
    engine.time().SetTimeScale(scale);
    BallsRainLogic* rain = CreateRain(12, 12, 0.4f);
    rain->StartRain();
    // Allows 0.6 s of game time per drop: about 720 frames at scale 1 and 2880 at scale 0.25. The
    // longest pause is 0.5 s plus two frames, so all twelve fit.
    const std::vector<Drop> drops = Record(static_cast<int>(12 * 0.6 / (dt * scale)), dt);
    ASSERT_EQ(drops.size(), 12u) << "scale " << scale;
    for (std::size_t i = 1; i < drops.size(); ++i) {
      // The pause, rounded up to a frame, plus the frame the aim waits for.
      const double gap = drops[i].time - drops[i - 1].time;
      const double frame = dt * scale;
      // At scale 1 a frame is 0.01 s, so gaps lie between 0.31 and 0.52 s. At scale 0.25 a frame
      // is 0.0025 s of game time, which narrows the range to 0.3025 to 0.505 s.
      EXPECT_GE(gap, 0.75 * 0.4 + frame - 1e-6) << "scale " << scale;
      EXPECT_LE(gap, 1.25 * 0.4 + 2 * frame + 1e-6) << "scale " << scale;
    }
    engine::Destroy(&rain->gameObject());
    Step(1, dt);
  }
}

TEST_F(BallsRainLogicTest, APauseOfZeroOrLessDropsAProjectileEveryOtherFrame) {
  CreateTarget({0, 1, 0});
  for (float delay : {0.0f, -1.0f}) {
    BallsRainLogic* rain = CreateRain(4, 4, delay);
    EXPECT_EQ(rain->DrawDelay(engine.random()), 0.0);
    rain->StartRain();
    // With no pause left, a drop still needs one frame to place the point and one to aim, so 8
    // frames hold exactly 4.
    EXPECT_EQ(Record(8).size(), 4u) << "delay " << delay;
    engine::Destroy(&rain->gameObject());
    Step(1);
  }
}

TEST_F(BallsRainLogicTest, AnOffsetOutsideTheSphereLandsOnItsSurfaceInTheSameDirection) {
  const float r = 2.0f;
  // The offset (2, 2, 2) is about 3.46 long and shrinks to about 1.155 on each axis, which has
  // length 2. Scaling all axes by one factor is what keeps the direction.
  const glm::vec3 corner = BallsRainLogic::ClampToSphere({r, r, r}, r);
  EXPECT_NEAR(glm::length(corner), r, 1e-5f);
  EXPECT_NEAR(glm::dot(glm::normalize(corner), glm::normalize(glm::vec3(1, 1, 1))), 1.0f, 1e-6f);
  const glm::vec3 inside{0.5f, -1.0f, 0.25f};
  EXPECT_EQ(BallsRainLogic::ClampToSphere(inside, r), inside);
  // A radius of zero or less leaves no room, so every offset collapses to the centre.
  EXPECT_EQ(BallsRainLogic::ClampToSphere(inside, 0.0f), glm::vec3(0.0f));
  EXPECT_EQ(BallsRainLogic::ClampToSphere(inside, -3.0f), glm::vec3(0.0f));

  bool below = false, strictlyInside = false;
  for (int i = 0; i < 500; ++i) {
    const glm::vec3 offset = BallsRainLogic::SpawnOffset(engine.random(), r);
    EXPECT_LE(glm::length(offset), r + 1e-5f);
    below = below || offset.y < 0.0f;
    // Below 1.8 counts as well inside. If every draw were pushed out to the surface, this would
    // stay false.
    strictlyInside = strictlyInside || glm::length(offset) < 0.9f * r;
  }
  EXPECT_TRUE(below) << "offsets may point below the raised centre";
  EXPECT_TRUE(strictlyInside) << "points inside the sphere stay where they are";
}

TEST_F(BallsRainLogicTest, TheSpawnPointIsAboveTheTargetAndTheAimIsTakenAFrameLater) {
  engine::GameObject* target = CreateTarget({1, 0, -2});
  BallsRainLogic* rain = CreateRain(1, 1);
  rain->StartRain();  // places the point at once, aims in the next frame
  const glm::vec3 centre = rain->transform().position();
  // The centre is the target's position raised by valueAddPositionY: (1, 0, -2) becomes (1, 5,
  // -2).
  EXPECT_LT(glm::distance(centre, glm::vec3(1, 5, -2)), 1e-5f);
  const glm::vec3 spawn = rain->pointShoot->transform().position();
  EXPECT_LE(glm::distance(spawn, centre), rain->radiusSpawning + 1e-4f);

  const glm::vec3 later{-3, 0.5f, 4};
  // Moving the target between the two stages separates them: the drop must still leave from the
  // old spawn point, yet face the new position.
  target->transform().SetPosition(later);
  const std::vector<Drop> drops = Record(1);
  ASSERT_EQ(drops.size(), 1u);
  const engine::Transform& dropped = drops[0].object->transform();
  EXPECT_LT(glm::distance(dropped.position(), spawn), 1e-5f);
  EXPECT_GT(glm::dot(dropped.forward(), glm::normalize(later - spawn)), 0.99999f);
}

TEST_F(BallsRainLogicTest, StepsWithoutATargetDropNothingAndTheRainGoesOnWhenOneAppears) {
  BallsRainLogic* rain = CreateRain(6, 6, 0.05f);
  rain->StartRain();
  // StartRain is already running here, so steps that find no target use up part of the six.
  EXPECT_TRUE(Record(3).empty());
  CreateTarget({0, 0, 0});
  const std::vector<Drop> drops = Record(100);
  EXPECT_FALSE(drops.empty());
  // 100 frames are 1 s, far more than six steps with a mean pause of 0.05 s need, so the shortfall
  // comes from skipped steps and not from lack of time.
  EXPECT_LT(drops.size(), 6u) << "the steps without a target were not made up for";
  EXPECT_EQ(rain->spawnedCount(), static_cast<std::int32_t>(drops.size()));
}

TEST_F(BallsRainLogicTest, MissingTemplatesDropNothingForTheirSteps) {
  CreateTarget({0, 0, 0});
  BallsRainLogic* rain = CreateRain(5, 5, 0.0f);
  rain->prefabBlackHole = {};
  rain->prefabsBalls.clear();
  rain->StartRain();
  // Without pauses five steps take about 10 frames, so 20 cover the whole rain.
  EXPECT_TRUE(Record(20).empty());
}

TEST_F(BallsRainLogicTest, TheRainIsTheInstanceWhileItLivesAndStartsByName) {
  CreateTarget({0, 0, 0});
  BallsRainLogic* rain = CreateRain(1, 1);
  EXPECT_EQ(BallsRainLogic::Instance(), rain);
  // Only StartRain can be called by name, so the refused call must not start a rain; the single
  // drop below confirms it.
  EXPECT_FALSE(engine::InvokeOperation(rain->gameObject(), "Start"));
  EXPECT_TRUE(engine::InvokeOperation(rain->gameObject(), "StartRain"));
  EXPECT_EQ(Record(3).size(), 1u);
  engine::Destroy(&rain->gameObject());
  Step(1);
  EXPECT_EQ(BallsRainLogic::Instance(), nullptr);
}

TEST_F(BallsRainLogicTest, TwoRainsStartedTogetherBothFall) {
  CreateTarget({0, 0, 0});
  BallsRainLogic* rain = CreateRain(2, 2, 0.05f);
  rain->StartRain();
  rain->StartRain();
  // Each start keeps its own count of black holes. Were it shared, the fourth projectile would be
  // a ball.
  EXPECT_EQ(Names(Record(50)), (std::vector<std::string>{"Hole", "Hole", "Hole", "Hole"}));
}

}  // namespace
}  // namespace game
