/*
 * Checks how a body part turns contacts into hits, score, sparks, bounces and sound. The first
 * fixture hands contacts straight to OnCollisionEnter through Contact, so no game time passes
 * between them unless a test steps the engine, and the score is read as the difference the call
 * made. The second fixture lets real physics fly spheres at a part and compares the recorded sound
 * mix frame by frame with a reference level. Both build their part under an inactive object, so
 * its fields are set before it wakes.
 */
#include "game/gameplay/BodyPartsLogic.h"

#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "GameplaySoundFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderSetup.h"
#include "game/gameplay/PlayerLogic.h"
#include "game/gameplay/Trampoline.h"

namespace game {
namespace {

using testing::GameplayTest;

/// One body part (the designer values of the scoring table) struck by hand-made contacts.
class BodyPartsLogicTest : public GameplayTest {
 protected:
  BodyPartsLogicTest() {
    engine.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    // Level multiplier 1.0 and skin multiplier 0.5 sum to the 1.5 on which the expected scores
    // below are built.
    CreateData(1.0f, 0.5f);
    hits = CreateScoreSystem();
    engine::GameObject* object = scene().CreateObjectInactive("LeftLeg");
    object->SetTag("Player");
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    object->AddComponent<engine::SphereCollider>();
    part = object->AddComponent<BodyPartsLogic>();
    part->currentBodyPart = BodyParts::LeftLeg;
    // With these values a ball contact is worth 1.5 × (10 + 5 × hits taken before); changing one
    // changes the score table of the first test.
    part->startScoreHit = 10;
    part->multiplyScoreHit = 5.0f;
    part->maxHits = 10;
    object->SetActive(true);
    // Ball and Floor get neither body nor collider, so physics reports nothing about them; they
    // only serve as the other object in hand-made contacts.
    ball = scene().CreateObject("Ball");
    ball->SetTag("Ball");
    floor = scene().CreateObject("Floor");
    // Lets the part start before a test strikes it, because starting resets its diagram image to
    // startColor and would wipe the colour of an earlier hit.
    Step();
  }

  /// The score a contact with `other` at relative speed `speed` adds.
  std::int32_t Contact(engine::GameObject* other, float speed, glm::vec3 normal = {0, 1, 0}) {
    engine::Collision c;
    c.gameObject = other;
    c.relativeVelocity = {0.0f, -speed, 0.0f};
    c.contacts.push_back({{0, 0, 0}, normal, 0.0f});
    // CurrentScore already changes inside the call, so the difference needs no frame in between;
    // only the label counts up later.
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
  // After two hits, for example, 1.5 × (10 + 5 × 2) = 30. Each ball contact adds two hits until
  // maxHits holds them at 10, and from there the score stays at 1.5 × 60 = 90.
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{15, 2},  {30, 4},  {45, 6}, {60, 8},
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
  // The four earlier hits price each unit at 5 × 4 = 20; startScoreHit takes no part here, unlike
  // in a ball contact.
  EXPECT_EQ(Contact(floor, 6.0f), 60) << "speed 6 is two units: 1.5 × (20 + 20)";
  EXPECT_EQ(part->currentHits(), 7);
  // 1.5 × 35 is 52.5, and the score keeps only 52. This weak contact adds one hit, where the
  // two-unit contact added three.
  EXPECT_EQ(Contact(floor, 2.4f), 52) << "below one unit: 1.5 × the integer part of 5 × 7";
  EXPECT_EQ(part->currentHits(), 8);
}

TEST_F(BodyPartsLogicTest, ContactsWithTheFiguresOwnPartsChangeNothing) {
  engine::GameObject* arm = scene().CreateObject("Arm");
  arm->SetTag("Player");
  // The speed is well above those that score elsewhere, so only the tag of the other object can
  // explain the zero.
  EXPECT_EQ(Contact(arm, 30.0f), 0);
  EXPECT_EQ(part->currentHits(), 0);
}

TEST_F(BodyPartsLogicTest, HitParticlesAreThrottledPerPart) {
  engine::RegisterRenderComponents(engine.components());
  auto sparkle = engine.assets().Load<engine::Template>("templates/effects/hit_spark");
  ASSERT_TRUE(sparkle.ok()) << sparkle.error();
  part->hitParticle = sparkle.value();
  // A spark is created without a parent, so each one shows as one more root of the scene.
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
  // A velocity that no bounce could produce serves as a marker: if it survives the next contact,
  // the part was not thrown again.
  part->rigidbody()->SetVelocity({1, 0, 0});
  Contact(pad, 3.0f, {0, 1, 0});
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(1, 0, 0)) << "no second bounce within 0.03 s";
  // Three frames make 0.0501 s, which is past the 0.03 s pause, so the next contact may bounce.
  Step(3, 0.0167);
  Contact(pad, 0.0f, {0, 1, 0});
  EXPECT_NEAR(part->rigidbody()->velocity().y, 8.0f * 0.15f, 1e-4f) << "a contact without speed bounces at 0.15";
}

TEST_F(BodyPartsLogicTest, PushesOfNothingStopOrLeaveThePart) {
  part->rigidbody()->SetIsKinematic(false);
  part->rigidbody()->SetVelocity({0, 0, 3});
  // A zero vector has no direction to normalise. The adding push then leaves the velocity alone,
  // while the replacing push below sets it to zero.
  part->PushThisBodyPartAdd({0, 0, 0}, 5.0f);
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(0, 0, 3));
  part->PushThisBodyPart({0, 0, 0}, 5.0f);
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(0, 0, 0));
  // Only the direction of the vector counts, not its length: (0, 0, 2) with force 5 gives speed 5,
  // not 10.
  part->PushThisBodyPart({0, 0, 2}, 5.0f);
  EXPECT_EQ(part->rigidbody()->velocity(), glm::vec3(0, 0, 5));
}

TEST_F(BodyPartsLogicTest, ANewFiguresPartsStartWithAnUnhurtDiagram) {
  hits->startColor = {0.2f, 0.9f, 0.3f, 1.0f};
  hits->endColor = {1.0f, 0.0f, 0.0f, 1.0f};
  // In the order of BodyParts.
  const std::vector<engine::Image*> images = {
      hits->imageHead.get(),        hits->imageBodyTop.get(),      hits->imageLeftTopHand.get(),
      hits->imageLeftHand.get(),    hits->imageRightTopHand.get(), hits->imageRightHand.get(),
      hits->imageBodyDown.get(),    hits->imageLeftTopLeg.get(),   hits->imageLeftLeg.get(),
      hits->imageRightTopLeg.get(), hits->imageRightLeg.get()};
  for (engine::Image* image : images) image->color = hits->endColor;  // as the previous figure left them
  // Gives the score a value other than zero, so the last check can tell an untouched score from a
  // reset one. It recolours only the left leg, so the head stays at endColor for the check before
  // the step.
  Contact(ball, 1.0f);
  const std::int32_t score = hits->CurrentScore();
  engine::GameObject* figure = scene().CreateObjectInactive("Figure");
  for (int p = 0; p < 11; ++p) {
    engine::GameObject* object = scene().CreateObject("Part" + std::to_string(p), &figure->transform());
    object->SetTag("Player");
    object->AddComponent<engine::Rigidbody>()->useGravity = false;
    // The loop index doubles as the enum value and as the index into images, so that list must
    // keep the order of BodyParts.
    object->AddComponent<BodyPartsLogic>()->currentBodyPart = static_cast<BodyParts>(p);
  }
  figure->SetActive(true);
  EXPECT_EQ(images[0]->color, hits->endColor) << "not before the parts start";
  Step();
  for (int p = 0; p < 11; ++p) EXPECT_EQ(images[static_cast<std::size_t>(p)]->color, hits->startColor) << "part " << p;
  EXPECT_EQ(hits->CurrentScore(), score) << "starting scores nothing";
}

/// A one-part figure posed on its own (kinematic), whose hit sound is one steady level.
class BodyPartsSoundTest : public testing::GameplaySoundTest {
 protected:
  static constexpr float kClipLevel = 0.05f;
  static constexpr float kVolume = 0.9f;

  BodyPartsSoundTest() {
    engine::GameObject* figure = scene().CreateObjectInactive("Figure");
    source = figure->AddComponent<engine::AudioSource>();
    source->volume = kVolume;
    // The clip's three seconds outlast the frames measured after the strike, so its level holds
    // throughout them.
    figure->AddComponent<PlayerLogic>()->hitClips = {Steady("hit", 3.0, kClipLevel)};
    engine::GameObject* chest = scene().CreateObject("BodyTop", &figure->transform());
    chest->SetTag("Player");
    chest->transform().SetPosition({0, 1, 0});
    chest->AddComponent<engine::Rigidbody>()->useGravity = false;
    chest->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    part = chest->AddComponent<BodyPartsLogic>();
    part->currentBodyPart = BodyParts::BodyTop;
    figure->SetActive(true);
  }
  /// A sphere tagged `tag` flying at the part from 1.5 away along `side`.
  testing::ContactLog* Throw(const std::string& tag, glm::vec3 side) {
    engine::GameObject* o = scene().CreateObject(tag);
    o->SetTag(tag);
    // The radii 0.3 and 0.1 leave a gap of 1.1, which speed 8 closes in about 0.14 s, well inside
    // the second that UntilContact allows.
    o->transform().SetPosition(glm::vec3(0, 1, 0) + side * 1.5f);
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    o->AddComponent<engine::SphereCollider>()->radius = 0.1f;
    body->SetVelocity(-side * 8.0f);
    return o->AddComponent<testing::ContactLog>();
  }
  /// Steps until `contacts` notes one (at most a second); the mix frame it came in.
  std::size_t UntilContact(testing::ContactLog* contacts) {
    for (int i = 0; i < 60; ++i) {
      const std::size_t frame = Frame();
      if (!contacts->times.empty()) return frame;
    }
    // Zero is also a valid frame index, so the recorded failure is what marks a missing contact.
    ADD_FAILURE() << "no contact within a second";
    return 0;
  }

  engine::AudioSource* source = nullptr;
  BodyPartsLogic* part = nullptr;
};

TEST_F(BodyPartsSoundTest, AStruckPartSoundsTheFiguresHitButItsOwnFigureDoesNot) {
  // The same clip at volume 1 gives the level that the later frames are divided by.
  const std::size_t reference = PlayReference(Steady("hit", 3.0, kClipLevel));
  const std::size_t own = UntilContact(Throw("Player", {1, 0, 0}));
  EXPECT_EQ(part->currentHits(), 0) << "a part of a figure counts nothing";
  for (int i = 0; i < 20; ++i) Frame();  // past the figure's quarter second between hit sounds
  // The ball comes along another axis than the first sphere, which keeps the two flights apart.
  const std::size_t struck = UntilContact(Throw("Ball", {0, 0, 1}));
  EXPECT_GT(part->currentHits(), 0);
  const std::size_t last = Frame();
  const auto mix = Recorded();
  const float unity = FrameLevel(mix, reference);
  ASSERT_GT(unity, 0.005f) << "the reference is heard";
  // The reference sounds in its own frame and is stopped in the next, so silence is expected from
  // the second frame on. A sound wrongly started by the figure's own part would show up here.
  for (std::size_t f = reference + 2; f < struck; ++f) {
    EXPECT_NEAR(FrameLevel(mix, f), 0.0f, 1e-4f)
        << "silent in frame " << f << " (the figure's own part struck in " << own << ")";
  }
  // The sound must already be in the mix frame of the contact itself, at the volume of the
  // figure's source.
  for (std::size_t f = struck; f <= last; ++f) {
    EXPECT_NEAR(FrameLevel(mix, f) / unity, kVolume, 0.01f) << "the hit sound in frame " << f;
  }
}

}  // namespace
}  // namespace game
