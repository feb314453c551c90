/*
 * Drives the score, the damage diagram, the hearts and the frame-rate keys of BodyHitSystem
 * through its public calls and reads the results from its interface objects. The score changes at
 * once while its label catches up over later frames, so tests of the label step the clock and
 * tests of the value need not. Tables of cases cover the limits of a 32-bit score, both within a
 * level and when it is added to the account. The heart tests let frames pass after a loss, because
 * the hearts show their state through animations.
 */
#include "game/gameplay/BodyHitSystem.h"

#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/core/Log.h"
#include "game/data/PreferenceKeys.h"
#include "game/settings/DamagePalette.h"
#include "game/settings/InterfacePreferences.h"
#include "support/CaseNames.h"

namespace game {
namespace {

using testing::GameplayTest;

class BodyHitSystemTest : public GameplayTest {};

TEST_F(BodyHitSystemTest, TheLabelCountsUpInStepsOfAFiftiethOfASecond) {
  CreateData();
  BodyHitSystem* hits = CreateScoreSystem();
  hits->SetCurrentScore(1000);
  CountUp(*hits);
  ASSERT_EQ(hits->textScore->text, "1000");
  // Tripling 1000 adds 2000, and the step of 33.33 is a sixtieth of that. Rounded up to 34, 58
  // steps add 1972 and reach 2972, which leaves 28 for the 59th.
  hits->TripleScore();
  const auto shown = CountUp(*hits);
  // Steps of 33.33 rounded up each time: +34 from 1034 to 2972, then the rest to 3000.
  ASSERT_EQ(shown.size(), 59u) << "one step per 0.02 s frame";
  EXPECT_EQ(shown[0], "1034");
  EXPECT_EQ(shown[1], "1068");
  EXPECT_EQ(shown[57], "2972");
  EXPECT_EQ(shown[58], "3000");
  EXPECT_EQ(hits->CurrentScore(), 3000);
}

TEST_F(BodyHitSystemTest, ASmallGainCountsOneByOneAndSlower) {
  BodyHitSystem* hits = CreateScoreSystem();
  hits->SetCurrentScore(30);
  std::vector<std::string> shown;
  std::vector<int> frames;
  // 30 steps of 0.04 s take 1.2 s, or 60 frames, so 100 frames leave room for the count to finish.
  for (int frame = 1; frame <= 100; ++frame) {
    Step(1, 0.02);
    // A text is stored only when it differs from the last one, together with the frame it first
    // appeared in; the gaps between those frames give the pace.
    if (shown.empty() || shown.back() != hits->textScore->text) {
      shown.push_back(hits->textScore->text);
      frames.push_back(frame);
    }
  }
  ASSERT_EQ(shown.size(), 31u) << "the 0 it showed, then 1 to 30";
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], std::to_string(i));
  // Measured from the change to 1 on, as the first entry is the 0 that stood there before the
  // counting began.
  EXPECT_EQ(frames[2] - frames[1], 2) << "one step every 0.04 s of game time";
  EXPECT_EQ(frames[30] - frames[29], 2);
}

// One way of reaching or just missing the top score. A case without a log line must leave the
// system in its normal state.
struct OverflowCase {
  const char* name;
  // 0 leaves the new system's score untouched.
  std::int32_t start;
  // The single call under test, made after the start score is set.
  std::function<void(BodyHitSystem&)> act;
  const char* logLine;  // null: no overflow expected
  std::int32_t score;
};

class BodyHitOverflowTest : public GameplayTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(BodyHitOverflowTest, TheOverflowStateHoldsTheTopScoreForGood) {
  const OverflowCase& c = GetParam();
  BodyHitSystem* hits = CreateScoreSystem();
  if (c.start) hits->SetCurrentScore(c.start);
  // Capturing begins after the start score is set, so the list holds only what the call under test
  // logs, and the comparison below demands exactly one line.
  engine::LogCapture log;
  c.act(*hits);
  EXPECT_EQ(hits->CurrentScore(), c.score);
  if (c.logLine) {
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), std::vector<std::string>{c.logLine});
    EXPECT_TRUE(hits->overflowed());
    EXPECT_EQ(hits->textScore->text, "2147483647") << "shown at once, without counting";
    // Once overflowed, neither another hit nor the passing of frames may move the score or the
    // label.
    hits->HitBodyPart(BodyParts::Head, 5, 0.5f);
    Step(10, 0.02);
    EXPECT_EQ(hits->CurrentScore(), BodyHitSystem::kMaxScore);
    EXPECT_EQ(hits->textScore->text, "2147483647");
  } else {
    EXPECT_FALSE(hits->overflowed());
  }
}

// The top value itself already counts as overflow, so the highest normal score is 2147483646. The
// sum 2147483640 + 10 is logged as it wraps in 32 bits: 2147483650 - 4294967296 = -2147483646.
// Tripling 800000000 would give 2400000000 and is logged as the top value, not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Table, BodyHitOverflowTest,
    ::testing::Values(
        OverflowCase{"TopValue", 0, [](BodyHitSystem& h) { h.SetCurrentScore(2147483647); }, "Error 2147483647",
                     2147483647},
        OverflowCase{"Negative", 0, [](BodyHitSystem& h) { h.SetCurrentScore(-5); }, "Error -5", 2147483647},
        OverflowCase{"HitsPastTheTop", 2147483640, [](BodyHitSystem& h) { h.HitBodyPart(BodyParts::Head, 10, 0.1f); },
                     "Error -2147483646", 2147483647},
        OverflowCase{"HitsToJustBelow", 2147483640, [](BodyHitSystem& h) { h.HitBodyPart(BodyParts::Head, 6, 0.1f); },
                     nullptr, 2147483646},
        OverflowCase{"TripleTooBig", 800000000, [](BodyHitSystem& h) { h.TripleScore(); }, "Error 2147483647",
                     2147483647},
        OverflowCase{"TripleFits", 700000000, [](BodyHitSystem& h) { h.TripleScore(); }, nullptr, 2100000000}),
    testing_support::ByName{});

// The account before banking, the level's score, and the account expected afterwards.
struct BankCase {
  const char* name;
  std::int32_t account;
  std::int32_t level;
  // Puts the level into the overflow state first, by setting a negative score.
  bool overflowFirst;
  std::int32_t banked;
};

class BodyHitBankTest : public GameplayTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BodyHitBankTest, BankingSaturatesTheAccountScore) {
  const BankCase& c = GetParam();
  DataManager* data = CreateData(1.0f, 0.5f, c.account);
  BodyHitSystem* hits = CreateScoreSystem();
  // The level score is then the top value, so even an account of 10 must end at the top.
  if (c.overflowFirst) hits->SetCurrentScore(-1);
  if (c.level) hits->SetCurrentScore(c.level);
  hits->SaveScore();
  EXPECT_EQ(data->CurrentScore(), c.banked);
  EXPECT_EQ(hits->CurrentScore(), c.overflowFirst ? BodyHitSystem::kMaxScore : c.level)
      << "banking keeps the level score";
}

// The first row passes the limit by only a little: 2147483645 + 5 is 3 above 2147483647, and a
// wrapped sum would turn the account negative.
INSTANTIATE_TEST_SUITE_P(Table, BodyHitBankTest,
                         ::testing::Values(BankCase{"ToJustPastTheTop", 2147483645, 5, false, 2147483647},
                                           BankCase{"Plain", 100, 50, false, 150},
                                           BankCase{"FarPastTheTop", 2147483000, 2000, false, 2147483647},
                                           BankCase{"AfterTheOverflow", 10, 0, true, 2147483647},
                                           BankCase{"Nothing", 0, 0, false, 0}),
                         testing_support::ByName{});

TEST_F(BodyHitSystemTest, TheStruckPartIsTintedByItsShareOfHurt) {
  BodyHitSystem* hits = CreateScoreSystem();
  hits->startColor = {1, 1, 1, 1};
  hits->endColor = {1, 0, 0, 0.5f};
  hits->HitBodyPart(BodyParts::LeftLeg, 0, 0.5f);
  // Halfway between the two colours: green and blue go from 1 to 0 and give 0.5, alpha goes from 1
  // to 0.5 and gives 0.75. These values are exact in binary, so plain equality holds.
  EXPECT_EQ(hits->imageLeftLeg->color, glm::vec4(1, 0.5f, 0.5f, 0.75f));
  // Shares outside 0 to 1 are clamped: 2 gives the end colour and -1 below gives the start colour.
  hits->HitBodyPart(BodyParts::LeftLeg, 0, 2.0f);
  EXPECT_EQ(hits->imageLeftLeg->color, hits->endColor);
  hits->HitBodyPart(BodyParts::LeftLeg, 0, -1.0f);
  EXPECT_EQ(hits->imageLeftLeg->color, hits->startColor);
  // The hits before this one scored 0, so the 7 comes from this call alone.
  hits->HitBodyPart(static_cast<BodyParts>(11), 7, 1.0f);
  EXPECT_EQ(hits->CurrentScore(), 7) << "an unknown part still scores";
}

TEST_F(BodyHitSystemTest, TheColourBlindPaletteReTintsTheDiagramOnScreenAtOnce) {
  BodyHitSystem* hits = CreateScoreSystem();
  hits->HitBodyPart(BodyParts::Head, 0, 1.0f);
  hits->HitBodyPart(BodyParts::LeftLeg, 0, 0.5f);
  EXPECT_EQ(hits->imageHead->color, hits->endColor);
  // No frame passes between the switch and the checks: the diagram has to be recoloured within
  // this call, from the share of hurt remembered for each part.
  InterfacePreferences::SetColorBlindPalette(true);
  EXPECT_TRUE(hits->colorBlindPalette());
  EXPECT_EQ(hits->imageHead->color, DamagePalette::kDarkest) << "the part already struck, re-tinted";
  EXPECT_EQ(hits->imageLeftLeg->color, DamagePalette::ColorBlindTint(0.5f));
  EXPECT_EQ(hits->imageRightHand->color, DamagePalette::kLightest) << "an unhurt part";
  hits->HitBodyPart(BodyParts::RightHand, 0, 0.25f);
  EXPECT_EQ(hits->imageRightHand->color, DamagePalette::ColorBlindTint(0.25f)) << "later hits in the palette too";
  InterfacePreferences::SetColorBlindPalette(false);
  EXPECT_EQ(hits->imageHead->color, hits->endColor);
  // This hit was first drawn in the other palette, so its 0.25 must have been kept as a share and
  // not only as a colour.
  EXPECT_EQ(hits->imageRightHand->color, DamagePalette::Tint(0.25f, false, hits->startColor, hits->endColor));
}

TEST_F(BodyHitSystemTest, ALevelStartedWithThePaletteChosenTintsInIt) {
  // Written to the store before the system exists, so the system has to pick up the choice when it
  // is created; no later switch tells it.
  engine::PreferenceStore::Shared().SetInt(preference_keys::kColorBlindPalette, 1);
  BodyHitSystem* hits = CreateScoreSystem();
  hits->HitBodyPart(BodyParts::BodyTop, 0, 0.0f);
  EXPECT_EQ(hits->imageBodyTop->color, DamagePalette::kLightest);
}

// What the hearts and the panel must show at one moment. Health counts the hearts behind the
// first, so three full hearts mean 2.
struct HeartStep {
  int health;
  std::vector<std::string> states;  // of heart 0, 1, 2…
  bool died;
};

// Compares only the hearts listed in the step, from heart 0 up, so the list must not be longer
// than the system's hearts.
void ExpectHearts(BodyHitSystem& hits, const HeartStep& step) {
  EXPECT_EQ(hits.CurrentHealth(), step.health);
  for (std::size_t i = 0; i < step.states.size(); ++i) {
    EXPECT_EQ(hits.hearts[i]->currentStateName(), step.states[i]) << "heart " << i << " at health " << step.health;
  }
  EXPECT_EQ(hits.buttonsDied->activeSelf(), step.died);
}

TEST_F(BodyHitSystemTest, ThreeHeartsAreLostRightToLeftAndTheLastOpensThePanelOnce) {
  BodyHitSystem* hits = CreateScoreSystem(3);
  Step(2);
  ExpectHearts(*hits, {2, {"Full", "Full", "Full"}, false});
  // Health 2 falls to 1 and then 0, each time emptying the rightmost full heart. At 0 the first
  // heart still beats; it takes a third loss, with health staying at 0, to empty it and open the
  // panel.
  const std::vector<HeartStep> afterKill = {{1, {"Full", "Full", "Empty"}, false},
                                            {0, {"Beat", "Empty", "Empty"}, false},
                                            {0, {"Empty", "Empty", "Empty"}, true}};
  for (const HeartStep& expected : afterKill) {
    hits->KillPlayer();
    // Gives the heart animations time to reach their final state before the names are compared.
    Step(60);
    ExpectHearts(*hits, expected);
  }
  EXPECT_FALSE(hits->buttonsDefault->activeSelf());

  bool replaced = false;
  auto onReset = [&replaced] { replaced = true; };
  BodyHitSystem::PlayerResetHealth.Add(&replaced, onReset);
  // Slowed on purpose, so that the check below shows the reset bringing the time scale back to 1.
  engine.time().SetTimeScale(0.2f);
  hits->ResetHealth();
  // The handler writes to a local variable and the event belongs to the class, so it must be
  // removed before this test returns. The variable's address is the key for both calls.
  BodyHitSystem::PlayerResetHealth.RemoveAll(&replaced);
  EXPECT_TRUE(replaced);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
  Step(60);
  ExpectHearts(*hits, {2, {"Full", "Full", "Full"}, false});
  EXPECT_FALSE(hits->buttonsDefault->activeSelf()) << "the reset leaves the play panel as it was";

  // After one reset the last heart only animates.
  for (int i = 0; i < 3; ++i) hits->KillPlayer();
  EXPECT_FALSE(hits->buttonsDied->activeSelf());
}

TEST_F(BodyHitSystemTest, TwoHeartsMakeTheFirstLossSetTheLastHeart) {
  BodyHitSystem* hits = CreateScoreSystem(2);
  Step(2);
  hits->KillPlayer();
  Step(60);
  ExpectHearts(*hits, {0, {"Beat", "Empty"}, false});
  // The flag is set when the first heart becomes the only one left, and the next loss clears it
  // again.
  EXPECT_TRUE(hits->hearts[0]->GetBool("LastHeart"));
  hits->KillPlayer();
  Step(60);
  ExpectHearts(*hits, {0, {"Empty", "Empty"}, true});
  EXPECT_FALSE(hits->hearts[0]->GetBool("LastHeart"));
}

TEST_F(BodyHitSystemTest, NumberKeysSetTheFrameRateAndTheHighestWins) {
  CreateScoreSystem();
  engine.input().QueueKey(engine::Key::Num3, true);
  Step();
  EXPECT_EQ(engine.time().targetFrameRate(), 30);
  // The key is released first, so that only the two new ones go down in the next frame. Of these
  // the higher, Num5, decides, and its rate is 5.
  engine.input().QueueKey(engine::Key::Num3, false);
  engine.input().QueueKey(engine::Key::Num1, true);
  engine.input().QueueKey(engine::Key::Num5, true);
  Step();
  EXPECT_EQ(engine.time().targetFrameRate(), 5);
}

}  // namespace
}  // namespace game
