/*
 * Exercises the game's pause during advertisements, the ids that choose a reward's unit, and the
 * rule of one live advertisement object. CreateAds builds the object whose components then answer
 * through their static Instance calls. PauseGameAd counts its starts and ends, so each test pairs
 * them on purpose, or leaves one unpaired to see that the count holds.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Log.h"
#include "game/GameSpeed.h"
#include "support/CaseNames.h"

namespace game {
namespace {

using AdsManagerTest = testing::AdsTest;

TEST_F(AdsManagerTest, OverlappingPausesEndWithTheLastAndRestoreTheSlowMotionBeforeThem) {
  CreateAds();
  SetGameSpeed(0.2f);
  AdsManager::PauseGameAd(true);
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(SoundPaused());
  // The count goes 1, 2, 1, 0 over these four calls, and time and sound come back only at 0. A
  // plain on/off flag would restart the game at the first end.
  AdsManager::PauseGameAd(true);
  AdsManager::PauseGameAd(false);
  EXPECT_EQ(TimeScale(), 0.0f) << "the second advertisement is still up";
  EXPECT_TRUE(SoundPaused());
  AdsManager::PauseGameAd(false);
  EXPECT_EQ(TimeScale(), 0.2f) << "slow motion stays slow motion";
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.004f) << "with its short step";
  EXPECT_FALSE(SoundPaused());
  // The count is already 0, so this end must not take it to -1; otherwise the next start would
  // only bring it back to 0 and pause nothing.
  AdsManager::PauseGameAd(false);
  EXPECT_EQ(TimeScale(), 0.2f) << "an end without its pause changes nothing";
  EXPECT_EQ(AdsManager::pauseCount(), 0);
}

TEST_F(AdsManagerTest, SlowMotionSwitchedUnderAnAdvertisementWaitsForItsEnd) {
  CreateAds();
  AdsManager::PauseGameAd(true);
  SetGameSpeed(0.2f);  // the last step of a glide, or the key pressed under the advertisement
  EXPECT_EQ(TimeScale(), 0.0f) << "the game does not start under it";
  AdsManager::PauseGameAd(false);
  EXPECT_EQ(TimeScale(), 0.2f);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.004f);
}

TEST_F(AdsManagerTest, SoundPausedBeforeTheAdvertisementStaysPausedAfterIt) {
  CreateAds();
  // The sound was paused by someone else, so the advertisement's end has to restore the earlier
  // state instead of switching the sound on.
  engine::AudioListener::SetPause(true);
  AdsManager::PauseGameAd(true);
  AdsManager::PauseGameAd(false);
  EXPECT_TRUE(SoundPaused());
  EXPECT_EQ(TimeScale(), 1.0f);
}

struct RewardIdCase {
  const char* name;
  const char* id;
  const char* unitAsked;  // empty: no request
};

class AdsManagerRewardIds : public testing::AdsTest, public ::testing::WithParamInterface<RewardIdCase> {};

TEST_P(AdsManagerRewardIds, AskTheRewardedAdapterForTheirRewardsUnit) {
  CreateAds();
  engine::LogCapture log;
  AdsManager::Instance()->ShowRewardAd(GetParam().id);
  EXPECT_TRUE(log.Contains(std::string("Id ") + GetParam().id));
  EXPECT_EQ(RewardedAdProvider::Instance()->blockId(), GetParam().unitAsked);
  // The text is wrapped in std::string because comparing two const char pointers would compare
  // addresses.
  EXPECT_EQ(RewardedAdProvider::Instance()->rewardedAd() != nullptr, std::string(GetParam().unitAsked) != "");
}

const RewardIdCase kRewardIds[] = {
    {"triple score", "Rewarded_Android", "unit-triple"},
    {"ball rain", "Rewarded_Android_Second", "unit-rain"},
    {"the other platforms id", "Rewarded_iOS", ""},
    {"an empty id", "", ""},
    {"another case", "rewarded_android", ""},
};
INSTANTIATE_TEST_SUITE_P(Ids, AdsManagerRewardIds, ::testing::ValuesIn(kRewardIds), testing_support::ByName{});

TEST_F(AdsManagerTest, ASecondAdvertisementObjectRemovesItselfAndTheFirstKeepsServing) {
  const engine::Ref<engine::GameObject> first(CreateAds());
  AdsManager* facade = AdsManager::Instance();
  InterstitialAdProvider* interstitial = InterstitialAdProvider::Instance();
  // The second object is already gone when CreateAds returns, before a step runs, so the static
  // instances never change hands.
  const engine::Ref<engine::GameObject> second(CreateAds());
  EXPECT_FALSE(second) << "removed";
  EXPECT_EQ(AdsManager::Instance(), facade);
  EXPECT_EQ(InterstitialAdProvider::Instance(), interstitial);
  Step();
  EXPECT_TRUE(first);
  StepSeconds(1.1);
  EXPECT_TRUE(interstitial->interstitial()->IsLoaded()) << "the first one's load went on";
}

}  // namespace
}  // namespace game
