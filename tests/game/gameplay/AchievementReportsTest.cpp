// Every shipped achievement, driven to its opening by the game code that reports it, with the
// achievement groups the game ships.
#include "game/gameplay/AchievementReports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/core/Template.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSetup.h"
#include "engine/ui/UiSetup.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/achievements/AchievementsSetup.h"
#include "game/data/DataSaver.h"
#include "game/data/JsonSaves.h"
#include "game/data/PreferenceKeys.h"
#include "game/gameplay/BodyPartsLogic.h"
#include "game/gameplay/LevelBuilder.h"
#include "game/gameplay/PlayerLogic.h"
#include "game/gameplay/ShootLogic.h"
#include "game/gameplay/Trampoline.h"
#include "game/hazards/BlackHoleLogic.h"
#include "game/hazards/ExplosionLogic.h"

namespace game {
namespace {

/// The achievement groups the shipped managers template lists, in board order.
std::vector<std::string> ShippedGroupNames() {
  // Read from the shipped template itself, so a group added there is tested without a change here.
  // The parser throws if the file cannot be read.
  std::ifstream in(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/templates/managers.json");
  const nlohmann::json managers = nlohmann::json::parse(in);
  for (const auto& child : managers["children"]) {
    // Children without a name get an empty one from value() and are passed over instead of
    // throwing.
    if (child.value("name", "") != "AchievementsLogic") continue;
    // Expects the group list on the first component of that child.
    return child["components"][0]["achievementsGroupsSO"].get<std::vector<std::string>>();
  }
  // Without such a child no groups are loaded, and the test that compares shipped achievements
  // with the cases fails.
  return {};
}

/// A level-sized world with real physics, the shipped achievement groups listening before a data
/// manager that knows eight levels and seven balls.
class AchievementReportsTest : public testing::GameplayTest {
 public:
  // The order matters: loaders and component types are registered first, then the groups are read,
  // then the achievements wake, and the data manager comes last.
  AchievementReportsTest() {
    engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    // The records name their pictures: the picture loaders are needed to read them.
    engine::RegisterRenderAssets(engine.assets());
    engine::RegisterUiAssets(engine.assets());
    RegisterAchievementsComponents(engine.components(), engine.assets());
    engine::GameObject* object = scene().CreateObjectInactive("Achievements");
    achievements = object->AddComponent<AchievementsLogic>();
    for (const std::string& name : ShippedGroupNames()) {
      auto group = engine.assets().Load<AchievementGroupSO>(name);
      // The conditional avoids asking a successful result for its error text. A group that fails
      // to load is reported, and the remaining ones are still read.
      EXPECT_TRUE(group.ok()) << (group.ok() ? "" : group.error());
      if (group.ok()) achievements->achievementsGroupsSO.push_back(group.value());
    }
    object->SetActive(true);
    CreateCatalogue();
  }

  // The table's drives reach the world through these.
  using GameplayTest::CreateScoreSystem;
  using GameplayTest::scene;
  using GameplayTest::Step;

  // An unknown id also gives false, so callers that expect "not opened" should first make sure the
  // achievement exists.
  bool Opened(const std::string& id) const {
    const auto save = achievements->GetAchievementSave(id);
    return save && save->opened;
  }

  /// A body part of a figure of its own, as the figure template builds them.
  BodyPartsLogic* Part(BodyParts which = BodyParts::BodyTop, glm::vec3 at = {0, 1, 0}) {
    // Each call builds a new figure, so several parts made in one test belong to different
    // figures. The figure stays inactive until the tag, body, collider and body part are set.
    engine::GameObject* figure = scene().CreateObjectInactive("Figure");
    figure->AddComponent<PlayerLogic>();
    engine::GameObject* object = scene().CreateObject("Part", &figure->transform());
    object->SetTag("Player");
    object->transform().SetPosition(at);
    auto* body = object->AddComponent<engine::Rigidbody>();
    // Without gravity and without sleeping, the part stays where a test puts it and goes on taking
    // part in the physics.
    body->useGravity = false;
    body->neverSleep = true;
    object->AddComponent<engine::SphereCollider>()->radius = 0.1f;
    auto* part = object->AddComponent<BodyPartsLogic>();
    part->currentBodyPart = which;
    figure->SetActive(true);
    return part;
  }
  // Hands the part a made-up collision, so no real impact has to be simulated. It has one contact
  // point at the part's own position, an upward normal and a downward relative velocity.
  static void Contact(BodyPartsLogic* part, engine::GameObject* other, float speed = 5.0f) {
    engine::Collision c;
    c.gameObject = other;
    c.relativeVelocity = {0.0f, -speed, 0.0f};
    c.contacts.push_back({part->transform().position(), {0, 1, 0}, 0.0f});
    part->OnCollisionEnter(c);
  }
  // The same ball meets the same part again and again with no frame in between, and each contact
  // is expected to count as a hit.
  void BallHits(BodyParts where, int times) {
    BodyPartsLogic* part = Part(where);
    engine::GameObject* ball = scene().CreateObject("Ball");
    ball->SetTag("Ball");
    for (int i = 0; i < times; ++i) Contact(part, ball);
  }
  /// Starts the level scene for each level objectID in turn, as a level load does.
  void PlayLevels(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
      // The choice must be stored before the builder is created, because the builder takes the
      // level from this preference.
      engine::PreferenceStore::Shared().SetString(preference_keys::kLevelID, id);
      scene().CreateObject("Level")->AddComponent<LevelBuilder>();
      // The frame lets the new builder start and report its level before the next id replaces the
      // stored one.
      Step();
    }
  }
  void TakeUpBall(const std::string& id) {
    // The cases that use this take no step afterwards, so the ball must be reported while the
    // component is being added.
    engine::PreferenceStore::Shared().SetString(preference_keys::kBallID, id);
    scene().CreateObject("CameraRig")->AddComponent<ShootLogic>();
  }

  // Owned by its object in the scene. The fixture only keeps the pointer.
  AchievementsLogic* achievements = nullptr;

 private:
  void CreateCatalogue() {
    // Inactive until the catalogue and its defaults are complete, since the data manager starts
    // work when it wakes.
    engine::GameObject* object = scene().CreateObjectInactive("Data");
    auto* data = object->AddComponent<DataManager>();
    auto proto = std::make_unique<engine::Scene>("proto", false);
    // The root pointer stays valid after the move below: moving the unique_ptr hands over the
    // scene without relocating it.
    engine::GameObject* root = proto->CreateObject("Scenery");
    auto scenery = std::make_shared<engine::Template>("test/scenery", std::move(proto), root);
    // One empty piece of scenery serves all eight levels, as the tests care about the ids and not
    // about what is built. The ids must match those passed to PlayLevels.
    for (int i = 1; i <= 8; ++i) {
      auto level = std::make_shared<LevelSO>();
      level->objectID = "Level_" + std::to_string(i);
      level->prefabLevel = {"test/scenery", scenery};
      data->levelsSO.push_back({"records/test/level_" + std::to_string(i), level});
    }
    // Ball_1 to Ball_7 serve both as ball ids and as the ids of the achievements opened by taking
    // up those balls.
    for (int i = 1; i <= 7; ++i) {
      auto ball = std::make_shared<BallSO>();
      ball->objectID = "Ball_" + std::to_string(i);
      data->ballsSO.push_back({"records/test/ball_" + std::to_string(i), ball});
    }
    auto skin = std::make_shared<SkinSO>();
    skin->objectID = "Skin_1";
    data->skinsSO = {{"records/test/skin", skin}};
    data->defaultLevel = data->levelsSO[0];
    data->defaultSkin = data->skinsSO[0];
    data->defaultBall = data->ballsSO[0];
    object->SetActive(true);
  }
};

// A row names the achievement and carries the function that earns it. The function takes the plain
// fixture, so it can use just the public members.
struct ReportCase {
  std::string name;
  std::string achievementID;
  std::function<void(AchievementReportsTest&)> drive;
  /// Openings by a counting report are saved at once; a ball taken up waits for the next save.
  bool savedAtOnce = true;
  // gtest finds this function through the argument's type and prints the case name in its messages
  // instead of raw bytes.
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

// The blast stays at the origin with radius 3. The part at (1, 0.5, 0) is about 1.12 away, well
// inside, so each explosion catches it.
void Explosions(AchievementReportsTest& t, int count) {
  t.Part(BodyParts::BodyTop, {1, 0.5f, 0});
  engine::GameObject* object = t.scene().CreateObjectInactive("Blast");
  auto* blast = object->AddComponent<ExplosionLogic>();
  // Otherwise the blast would also go off by itself and add to the number of calls made here.
  blast->playOnStart = false;
  blast->radiusExplosion = 3.0f;
  object->SetActive(true);
  t.Step();
  for (int i = 0; i < count; ++i) blast->Explosion();
}

/// The black hole draws a part into its core and throws it out, `count` times: the part is put back
/// in the middle each time it has been thrown clear.
void BlackHoleThrows(AchievementReportsTest& t, int count) {
  engine::GameObject* object = t.scene().CreateObjectInactive("BlackHole");
  auto* hole = object->AddComponent<BlackHoleLogic>();
  hole->radius = 2.0f;
  object->SetActive(true);
  BodyPartsLogic* part = t.Part(BodyParts::BodyTop, {0, 0, 0});
  for (int i = 0; i < count; ++i) {
    part->rigidbody()->SetPosition({0, 0, 0});
    // Clears the speed left from the previous throw, so each round begins in the core at rest.
    part->rigidbody()->SetVelocity({0, 0, 0});
    t.Step(3, 0.02);
    // At 1.5 the part is out of the core but still within the hole's radius of 2. The three steps
    // after it let the hole see the part outside before it is put back.
    part->rigidbody()->SetPosition({1.5f, 0, 0});  // beyond where the field turns inward again
    t.Step(3, 0.02);
  }
}

// Called when the tests are registered and again by the completeness test, so it builds a fresh
// list each time and must not depend on an engine.
std::vector<ReportCase> Cases() {
  std::vector<ReportCase> cases = {
      {"SeasonalGreetingAfterTheDataLoads", "Skin_NewYear_0", [](auto& t) { t.Step(10, 0.02); }},
      {"HalfAMillionInOneLevel", "Skin_NewYear_1", [](auto& t) { t.CreateScoreSystem()->SetCurrentScore(500000); }},
      // The rewarded-advertisement buttons report these; driven here as the button adds its point.
      {"ThreeBallRainRewards", "Skin_NewYear_2",
       [](auto&) {
         for (int i = 0; i < 3; ++i) achievement_reports::Count("Skin_NewYear_2");
       }},
      {"ThreeTripleScoreRewards", "Skin_NewYear_3",
       [](auto&) {
         for (int i = 0; i < 3; ++i) achievement_reports::Count("Skin_NewYear_3");
       }},
      {"HundredBallHits", "Hits_100", [](auto& t) { t.BallHits(BodyParts::LeftHand, 100); }},
      {"ThousandBallHits", "Hits_1000", [](auto& t) { t.BallHits(BodyParts::RightLeg, 1000); }},
      {"ThreeDifferentLevels", "Levels_3",
       [](auto& t) {
         // Level_2 appears twice, so the four loads hold three different levels and the last one
         // reaches the goal. Counting loads would get there one level too early.
         t.PlayLevels({"Level_2", "Level_5", "Level_2", "Level_1"});
       }},
      {"EightDifferentLevels", "Levels_8",
       [](auto& t) {
         // Needs each of the eight levels in the catalogue, so a shorter catalogue would put this
         // goal out of reach.
         t.PlayLevels({"Level_1", "Level_2", "Level_3", "Level_4", "Level_5", "Level_6", "Level_7", "Level_8"});
       }},
      {"TwentyFiveHeadHits", "Headshot_25", [](auto& t) { t.BallHits(BodyParts::Head, 25); }},
      {"TenKnockdowns", "Knockdown_10",
       [](auto& t) {
         // Part() makes a new figure each time, so these are ten figures knocked down once each.
         for (int i = 0; i < 10; ++i) t.Part()->PushThisBodyPart({0, 0, 1}, 3.0f);
       }},
      {"TwentyFiveTrampolineBounces", "Bounce_25",
       [](auto& t) {
         // One part is used throughout, which is why time has to pass between the bounces.
         BodyPartsLogic* part = t.Part(BodyParts::LeftLeg);
         engine::GameObject* pad = t.scene().CreateObject("Trampoline");
         pad->AddComponent<Trampoline>();
         for (int i = 0; i < 25; ++i) {
           t.Step(1, 0.04);  // beyond the pause between two throws of one part
           AchievementReportsTest::Contact(part, pad);
         }
       }},
      {"FiveExplosionsCatchTheFigure", "Blast_5", [](auto& t) { Explosions(t, 5); }},
      {"ThreeThrowsFromABlackHole", "BlackHole_3", [](auto& t) { BlackHoleThrows(t, 3); }},
  };
  const char* balls[] = {"BeachBall", "GolfBall", "BowlingBall", "RubberBall", "Basketball", "Bomb", "ClusterBall"};
  // The names serve the test titles; the id comes from the position. Index 0 gives
  // TakingUpTheBeachBall with Ball_1, so the order of the list matters.
  for (int i = 0; i < 7; ++i) {
    const std::string id = "Ball_" + std::to_string(i + 1);
    // The id is captured by value because the local string is gone by the time the case runs. The
    // last argument turns off the check for an immediate save.
    cases.push_back({std::string("TakingUpThe") + balls[i], id, [id](auto& t) { t.TakeUpBall(id); }, false});
  }
  return cases;
}

class ShippedAchievementTest : public AchievementReportsTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ShippedAchievementTest, OpensFromWhatReportsIt) {
  const ReportCase& c = GetParam();
  // Comes first because a misspelt id would pass the "not opened" check below.
  ASSERT_TRUE(achievements->GetAchievementSave(c.achievementID)) << "shipped: " << c.achievementID;
  ASSERT_FALSE(Opened(c.achievementID));
  c.drive(*this);
  EXPECT_TRUE(Opened(c.achievementID));
  if (c.savedAtOnce) {
    // Reads the save back from storage, so an opening held only in memory does not pass.
    const auto saved = DataSaver::LoadData<JsonSaves>(DataManager::kSaveName);
    ASSERT_TRUE(saved);
    bool openedInSave = false;
    for (const AchievementSave& record : saved->achievementsSaves)
      openedInSave |= record.achievementID == c.achievementID && record.opened;
    EXPECT_TRUE(openedInSave) << "the opening is saved at once";
  }
}

// Case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedAchievementTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// Comparing the two sets works in both directions: it finds a shipped achievement without a case
// and a case whose achievement is no longer shipped.
TEST_F(AchievementReportsTest, EveryShippedAchievementIsDrivenByACase) {
  std::set<std::string> shipped, driven;
  for (const auto& group : achievements->AchievementsGroupsSO())
    for (const AchievementSO& a : group->achievements) shipped.insert(a.achievementID);
  for (const ReportCase& c : Cases()) driven.insert(c.achievementID);
  EXPECT_EQ(shipped, driven);
  EXPECT_GE(shipped.size(), 18u) << "the board has about twenty";
}

// Three loads of one level leave a single entry in the stored list. Each id there is followed by a
// comma, the last one included.
TEST_F(AchievementReportsTest, ALevelPlayedAgainCountsOnce) {
  PlayLevels({"Level_1", "Level_1", "Level_1"});
  EXPECT_EQ(achievements->GetCurrentProgressPoint("Levels_3"), 1);
  EXPECT_EQ(engine::PreferenceStore::Shared().GetString(preference_keys::kPlayedLevels), "Level_1,");
}

TEST_F(AchievementReportsTest, AProgressBegunAgainCatchesUpWithTheLevelsPlayedOnThisDevice) {
  // Stands for a device that remembers two levels while the achievement progress starts from
  // nothing.
  engine::PreferenceStore::Shared().SetString(preference_keys::kPlayedLevels, "Level_1,Level_4,");
  // Level_4 is already in the list, so it adds no entry, yet the progress rises to the list's two.
  // Level_7 is new and makes three, which opens Levels_3 and leaves Levels_8 at 3 of 8.
  PlayLevels({"Level_4"});
  EXPECT_EQ(achievements->GetCurrentProgressPoint("Levels_3"), 2);
  PlayLevels({"Level_7"});
  EXPECT_TRUE(Opened("Levels_3"));
  EXPECT_EQ(achievements->GetCurrentProgressPoint("Levels_8"), 3);
}

TEST_F(AchievementReportsTest, CountedPointsWaitForTheNextSaveOfProgress) {
  // Head hits count towards the general hit goals as well as the headshot goal. Three are too few
  // to open either.
  BallHits(BodyParts::Head, 3);
  EXPECT_EQ(achievements->GetCurrentProgressPoint("Hits_100"), 3);
  const auto saved = DataSaver::LoadData<JsonSaves>(DataManager::kSaveName);
  // Having no save at all also meets the rule. If one exists, its record must still be at 0
  // although the progress in memory is 3.
  if (saved) {
    for (const AchievementSave& record : saved->achievementsSaves) {
      if (record.achievementID == "Hits_100") {
        EXPECT_EQ(record.currentPointProgress, 0) << "no save per hit";
      }
    }
  }
}

}  // namespace
}  // namespace game
