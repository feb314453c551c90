/*
 * Checks the life of a figure: posed, released by the first push, watched until it has rested long
 * enough, then replaced at the cost of a heart or left lying when none remain. Spawn sets up the
 * score system, the spawner with its template and the level's own figure, in that order. Hold then
 * drives the chest at a chosen speed through a number of rest samples, and the tests read the
 * outcome from the hearts in hits and from the figures still alive in the scene.
 */
#include "game/gameplay/PlayerLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "GameplayFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/gameplay/BodyPartsLogic.h"
#include "game/gameplay/PlayerSpawnManager.h"

namespace game {
namespace {

using testing::GameplayTest;

/// A one-part figure floating without gravity, so a test sets its speed by hand, beside a score
/// system and a spawn manager whose template is another such figure.
class PlayerLogicTest : public GameplayTest {
 protected:
  PlayerLogicTest() {
    engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    CreateData();
  }

  // Returns the figure inactive, so the caller can place it before its components start. The chest
  // begins kinematic, which keeps the figure posed until a push releases it, and has no gravity,
  // so its speed is the one a test gives it.
  engine::GameObject* BuildFigure(engine::Scene& where, const std::string& name) {
    engine::GameObject* root = where.CreateObjectInactive(name);
    engine::GameObject* chest = where.CreateObject("BodyTop", &root->transform());
    chest->SetTag("Player");
    auto* body = chest->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->isKinematic = true;
    chest->AddComponent<engine::SphereCollider>();
    chest->AddComponent<BodyPartsLogic>()->currentBodyPart = BodyParts::BodyTop;
    root->AddComponent<engine::AudioSource>();
    auto* player = root->AddComponent<PlayerLogic>();
    player->targetForCamera = chest;
    return root;
  }

  // The figure already standing counts as one of the hearts: Spawn(3) leaves CurrentHealth at 2,
  // and the first replacement takes it to 1.
  PlayerLogic* Spawn(int hearts) {
    hits = CreateScoreSystem(hearts);
    auto proto = std::make_unique<engine::Scene>("proto", false);
    engine::GameObject* protoRoot = BuildFigure(*proto, "Figure");
    // Placed and turned apart from every figure of the level: a copy keeps only the turn.
    protoRoot->transform().SetPosition(kTemplatePosition);
    protoRoot->transform().SetRotation(kTemplateRotation);
    protoRoot->SetActiveSilently(true);
    // The template takes over the scene and with it protoRoot, which stays valid because the scene
    // itself does not move in memory.
    auto figureTemplate = std::make_shared<engine::Template>("test/figure", std::move(proto), protoRoot);
    engine::GameObject* spawnerObject = scene().CreateObjectInactive("Spawner");
    spawnerObject->AddComponent<PlayerSpawnManager>()->prefabPlayer = {"test/figure", figureTemplate};
    // The spawner has to be active before the level's figure starts, because that figure records
    // its position there as the spawn point.
    spawnerObject->SetActive(true);
    engine::GameObject* figure = BuildFigure(scene(), "Figure");
    // Placed before activation, so that the position recorded at the start is this one and not the
    // origin.
    figure->transform().SetPosition({0, 1, 0});
    figure->SetActive(true);
    Step();
    return figure->GetComponent<PlayerLogic>();
  }

  std::vector<PlayerLogic*> Figures() {
    std::vector<PlayerLogic*> out;
    for (PlayerLogic* p : scene().FindObjectsOfType<PlayerLogic>()) {
      // A replaced figure can still be found while it is being destroyed; counting it would show
      // two figures where one is left.
      if (!p->gameObject().destroying()) out.push_back(p);
    }
    return out;
  }

  /// Steps `samples` rest samples (0.2 s of real time each, at time scale 0.2 to show the watcher
  /// keeps real time) with the chest held at `speed`.
  void Hold(engine::Ref<PlayerLogic> figure, float speed, int samples) {
    engine.time().SetTimeScale(0.2f);
    // Twelve frames of 1/60 s make one sample of 0.2 s.
    for (int i = 0; i < samples * 12; ++i) {
      // The figure may be replaced in the middle of the loop. The Ref then turns empty where a raw
      // pointer would dangle, and the remaining frames run without it.
      if (figure && !figure->gameObject().destroying()) {
        figure->bodyParts()[0]->rigidbody()->SetVelocity({speed, 0, 0});
      }
      Step(1, 1.0 / 60.0);
    }
  }

  // Well away from the spawn point (0, 1, 0) used by Spawn, so a copy left at the template's
  // position would be noticed.
  static inline const glm::vec3 kTemplatePosition{5.0f, 0.0f, -3.0f};
  static inline const glm::quat kTemplateRotation = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
  BodyHitSystem* hits = nullptr;
};

TEST_F(PlayerLogicTest, TheIdleStateIsTheBaseNameOrAVariant) {
  PlayerLogic* figure = Spawn(3);
  figure->numberAnimations = 1;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(figure->AnimationName(), "Idle");
  figure->numberAnimations = 3;
  std::set<std::string> seen;
  // With three names drawn evenly, 200 draws practically cannot miss one. The count includes the
  // plain name, so 3 gives no "Idle 3".
  for (int i = 0; i < 200; ++i) seen.insert(figure->AnimationName());
  EXPECT_EQ(seen, (std::set<std::string>{"Idle", "Idle 1", "Idle 2"}));
}

TEST_F(PlayerLogicTest, TheFirstPushReleasesTheFigureOnce) {
  PlayerLogic* figure = Spawn(3);
  EXPECT_TRUE(figure->bodyParts()[0]->rigidbody()->isKinematic) << "posed at start";
  figure->bodyParts()[0]->PushThisBodyPart({1, 0, 0}, 3.0f);
  EXPECT_TRUE(figure->isHit());
  EXPECT_FALSE(figure->bodyParts()[0]->rigidbody()->isKinematic);
  // The count must be above zero before the second push, or a restarted watcher would look the
  // same as one that went on.
  Hold(figure, 0.0f, 3);
  const int samples = figure->restSamples();
  figure->bodyParts()[0]->PushThisBodyPart({1, 0, 0}, 3.0f);
  EXPECT_EQ(figure->restSamples(), samples) << "a second push does not restart the watcher";
}

// Movement neither adds to the count nor clears it: 5 slow samples, 50 moving ones and 9 more slow
// ones make 14, which is not enough, and 2 more make 16, which is. A watcher that wanted rest
// without a break would still be waiting after the last 11.
TEST_F(PlayerLogicTest, SlowSamplesAreCountedInTotalAcrossMovement) {
  PlayerLogic* figure = Spawn(3);
  figure->bodyParts()[0]->PushThisBodyPart({1, 0, 0}, 3.0f);
  Hold(figure, 0.0f, 5);
  Hold(figure, 3.0f, 50);  // ten seconds of movement
  EXPECT_EQ(Figures().size(), 1u);
  EXPECT_EQ(hits->CurrentHealth(), 2);
  Hold(figure, 0.0f, 9);
  EXPECT_EQ(Figures().size(), 1u) << "fourteen slow samples";
  Hold(figure, 0.0f, 2);
  ASSERT_EQ(Figures().size(), 1u) << "replaced by a new figure";
  // The old pointer serves only for comparison here; the figure behind it has been replaced and
  // must not be used.
  EXPECT_NE(Figures()[0], figure);
  EXPECT_EQ(hits->CurrentHealth(), 1) << "at the cost of a heart";
  EXPECT_FALSE(Figures()[0]->isHit());
}

TEST_F(PlayerLogicTest, TwoHeartsReplaceOnceThenLieStillUntilTheReset) {
  PlayerLogic* first = Spawn(2);
  first->bodyParts()[0]->PushThisBodyPart({1, 0, 0}, 1.0f);
  // Sixteen slow samples are enough for a replacement, which spends the one heart left after
  // Spawn(2).
  Hold(first, 0.0f, 16);
  ASSERT_EQ(Figures().size(), 1u);
  PlayerLogic* second = Figures()[0];
  EXPECT_EQ(hits->CurrentHealth(), 0);
  second->bodyParts()[0]->PushThisBodyPart({1, 0, 0}, 1.0f);
  Hold(second, 0.0f, 16);
  ASSERT_EQ(Figures().size(), 1u);
  EXPECT_EQ(Figures()[0], second) << "the last heart leaves the figure lying";
  EXPECT_TRUE(hits->buttonsDied->activeSelf());
  hits->ResetHealth();
  Step();
  ASSERT_EQ(Figures().size(), 1u);
  EXPECT_NE(Figures()[0], second) << "the reset replaces it";
  EXPECT_EQ(hits->CurrentHealth(), 1);
}

TEST_F(PlayerLogicTest, ANewFigureStandsAtTheSpawnPointTheLevelsFigureRecorded) {
  PlayerLogic* first = Spawn(3);
  PlayerSpawnManager* spawner = PlayerSpawnManager::Instance();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->SpawnPoint(), glm::vec3(0, 1, 0)) << "the level's own figure records where it stands";
  first->bodyParts()[0]->PushThisBodyPart({1, 0, 0}, 3.0f);
  // Five samples are 1 s of real time but only 0.2 s at time scale 0.2, so the chest travels about
  // 0.6 units, far beyond the tolerance used below. These samples are too fast to count as rest,
  // so the next line supplies all sixteen.
  Hold(first, 3.0f, 5);  // thrown across the level
  Hold(first, 0.0f, 16);
  ASSERT_EQ(Figures().size(), 1u);
  PlayerLogic* second = Figures()[0];
  ASSERT_NE(second, first);
  EXPECT_NEAR(glm::distance(second->transform().position(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f)
      << "at the spawn point, not where the template stands";
  // A quaternion and its negative describe the same turn, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(second->transform().rotation(), kTemplateRotation)), 1.0f, 1e-5f)
      << "turned as the template is";

  spawner->SetSpawnPoint({-2, 1, 4});
  hits->ResetHealth();  // replaces the figure without spending a heart
  Step();
  ASSERT_EQ(Figures().size(), 1u);
  EXPECT_NEAR(glm::distance(Figures()[0]->transform().position(), glm::vec3(-2, 1, 4)), 0.0f, 1e-5f);
  EXPECT_EQ(spawner->SpawnPoint(), glm::vec3(-2, 1, 4)) << "which the new figure records again";
}

TEST_F(PlayerLogicTest, HitSoundsAreAQuarterOfASecondApart) {
  PlayerLogic* figure = Spawn(3);
  figure->hitClips.push_back({});  // one (silent) clip is enough to see the pitch change
  auto* source = figure->GetComponent<engine::AudioSource>();
  // SoundHit picks a pitch between 1.3 and 1.6 when it plays, so a pitch still at the 1.0 set here
  // means that the call was refused.
  auto played = [&] {
    source->pitch = 1.0f;
    figure->SoundHit();
    return source->pitch != 1.0f;
  };
  EXPECT_TRUE(played());
  EXPECT_GE(source->pitch, 1.3f);
  EXPECT_LE(source->pitch, 1.6f);
  Step(6, 1.0 / 60.0);  // 0.1 s
  EXPECT_FALSE(played());
  // Eighteen frames after the first sound are 0.3 s, but only 0.2 s have passed since the refused
  // call. The sound plays, so a refused call does not start the wait again.
  Step(12, 1.0 / 60.0);  // 0.3 s after the first
  EXPECT_TRUE(played());
}

}  // namespace
}  // namespace game
