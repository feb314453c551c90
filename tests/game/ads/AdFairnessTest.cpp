/*
 * Checks the rule that decides whether a due full-screen advertisement is shown, skipped or held
 * for the next switch. Each table row feeds one set of inputs to the judge under default settings,
 * and a separate test changes the settings.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/ads/AdFairness.h"
#include "support/CaseNames.h"

namespace game {
namespace {

struct FairnessCase {
  const char* name;
  FairnessInputs inputs;
  FullScreenVerdict verdict;
};

class AdFairnessTable : public ::testing::TestWithParam<FairnessCase> {};

TEST_P(AdFairnessTable, JudgesADueFullScreenAdvertisement) {
  AdsSettings rules;  // 180 s quiet in the first session, 180 s between two
  // Comparing names instead of enum values makes a failure readable.
  EXPECT_EQ(VerdictName(AdFairness::Judge(rules, GetParam().inputs)), VerdictName(GetParam().verdict));
}

// No real elapsed time is negative, so -1 can mean that no advertisement has been shown yet. In()
// then leaves the optional value empty.
constexpr double kNever = -1;
FairnessInputs In(bool firstSession, double sessionSeconds, double sinceLast, bool motion) {
  FairnessInputs i;
  i.firstSession = firstSession;
  i.sessionSeconds = sessionSeconds;
  if (sinceLast != kNever) i.secondsSinceLastFullScreen = sinceLast;
  i.playInMotion = motion;
  return i;
}

// Both limits are inclusive: 179.9 s is skipped and 180 s is shown. Motion outranks the quiet
// periods, so 10 s into a first session gives a wait, not a skip.
const FairnessCase kCases[] = {
    {"first session after one minute", In(true, 60, kNever, false), FullScreenVerdict::Skip},
    {"first session just before three minutes", In(true, 179.9, kNever, false), FullScreenVerdict::Skip},
    {"first session at three minutes", In(true, 180, kNever, false), FullScreenVerdict::Show},
    {"a later session at once", In(false, 1, kNever, false), FullScreenVerdict::Show},
    {"two minutes after the last", In(false, 600, 120, false), FullScreenVerdict::Skip},
    {"three minutes after the last", In(false, 600, 180, false), FullScreenVerdict::Show},
    {"the figure in the air", In(false, 600, kNever, true), FullScreenVerdict::WaitForNextSwitch},
    {"in motion during the quiet period", In(true, 10, kNever, true), FullScreenVerdict::WaitForNextSwitch},
    {"in motion soon after the last", In(false, 600, 5, true), FullScreenVerdict::WaitForNextSwitch},
};
INSTANTIATE_TEST_SUITE_P(Rules, AdFairnessTable, ::testing::ValuesIn(kCases), testing_support::ByName{});

TEST(AdFairness, TheRulesComeFromTheSettings) {
  AdsSettings relaxed;
  relaxed.firstSessionQuietSeconds = 0;
  relaxed.secondsBetweenFullScreenAds = 0;
  // With both periods at 0, even 0 s is enough. Motion still delays the advertisement, as these
  // settings do not switch that rule off.
  EXPECT_EQ(AdFairness::Judge(relaxed, In(true, 0, 0, false)), FullScreenVerdict::Show);
  EXPECT_EQ(AdFairness::Judge(relaxed, In(true, 0, 0, true)), FullScreenVerdict::WaitForNextSwitch);
}

}  // namespace
}  // namespace game
