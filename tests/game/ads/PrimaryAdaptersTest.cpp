/*
 * Follows requests through the facade and the primary adapters to the house advertisement on
 * screen, and back through the SDK's events to pauses, rewards and buttons. A request loads for
 * about a second, shows for a countdown of about three, and then closes or stays briefly to say
 * that the reward is earned. The tests step the engine just past these moments. A rewarded request
 * pays by its own id, and a failed load is retried in the background without appearing by itself.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Log.h"
#include "game/GameSpeed.h"
#include "game/ads/HouseAdLogic.h"
#include "game/ads/RewardedAd.h"

namespace game {
namespace {

class PrimaryAdaptersTest : public testing::AdsTest {
 protected:
  // The object is made inactive and activated last, so the button already has its id and reward
  // type when it comes to life.
  RewardedAd* CreateButton(const char* id, RewardType type) {
    engine::GameObject* object = scene().CreateObjectInactive(std::string("Button ") + id);
    auto* button = object->AddComponent<RewardedAd>();
    button->AdIDAndroid = id;
    button->rewardType = type;
    object->SetActive(true);
    return button;
  }
  InterstitialAdProvider& Interstitial() { return *InterstitialAdProvider::Instance(); }
  RewardedAdProvider& Rewarded() { return *RewardedAdProvider::Instance(); }
  HouseAdLogic* HouseAd() { return Sdk().houseAdOnScreen(); }
};

TEST_F(PrimaryAdaptersTest, AFullScreenAdvertisementPausesTheGameFromTheRequestAndResumesSlowMotionWhenItCloses) {
  CreateAds();
  int starts = 0, closes = 0;
  // The events belong to the class and the handlers refer to this test's local counters, so the
  // handlers are registered under this fixture and removed at the end. One left behind would write
  // to variables that no longer exist.
  AdsManager::FullScreenAdStartEvent.Add(this, std::function<void()>([&] { ++starts; }));
  AdsManager::FullScreenAdCloseEvent.Add(this, std::function<void()>([&] { ++closes; }));
  StepSeconds(1.1);
  ASSERT_TRUE(Interstitial().interstitial()->IsLoaded());
  SetGameSpeed(0.2f);

  AdsManager::Instance()->ShowFullScreenAd();
  EXPECT_EQ(TimeScale(), 0.0f) << "not a frame of play under it";
  EXPECT_TRUE(SoundPaused());
  EXPECT_EQ(OnScreen(), "primary interstitial unit-interstitial");
  EXPECT_EQ(starts, 0) << "the SDK's events never come inside the call";
  Step();
  EXPECT_EQ(starts, 1);
  const double gameTime = engine.time().time();
  // One step and 2.9 seconds stay just inside the countdown, and the 0.2 below goes past its end.
  // Game time is paused, so a countdown on game time would never finish.
  StepSeconds(2.9);
  EXPECT_EQ(engine.time().time(), gameTime) << "game time stands still under it";
  EXPECT_EQ(OnScreen(), "primary interstitial unit-interstitial") << "the countdown runs on unscaled time";
  StepSeconds(0.2);
  EXPECT_EQ(OnScreen(), "nothing") << "a full-screen one closes when its countdown ends";
  // The close event arrives a step after the advertisement has left the screen, and the pause ends
  // with it.
  Step();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(TimeScale(), 0.2f);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.004f);
  EXPECT_FALSE(SoundPaused());
  StepSeconds(1.1);
  EXPECT_TRUE(Interstitial().interstitial()->IsLoaded()) << "the next one is ready";
  AdsManager::FullScreenAdStartEvent.RemoveAll(this);
  AdsManager::FullScreenAdCloseEvent.RemoveAll(this);
}

TEST_F(PrimaryAdaptersTest, AskingBeforeTheFirstLoadShowsNothingAndStartsLoadingAgain) {
  CreateAds();
  PrimaryInterstitial* first = Interstitial().interstitial();
  // The first load has had no step to finish in. The request must not pause the game, since no
  // advertisement would come whose closing could end the pause.
  AdsManager::Instance()->ShowFullScreenAd();
  EXPECT_EQ(OnScreen(), "nothing");
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_NE(Interstitial().interstitial(), first) << "a fresh load";
  StepSeconds(1.1);
  EXPECT_TRUE(Interstitial().interstitial()->IsLoaded());
}

TEST_F(PrimaryAdaptersTest, LeavingTheGameThroughAnAdvertisementPausesItUntilThePlayerReturns) {
  CreateAds();
  PrimaryInterstitial& ad = *Interstitial().interstitial();
  ad.leftApplication.Raise();
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(SoundPaused());
  // Leaving twice without a return counts as one visit. If each signal took a pause, the single
  // return below would leave the game frozen.
  ad.leftApplication.Raise();
  ad.returnedToApplication.Raise();
  EXPECT_EQ(TimeScale(), 1.0f) << "one return ends the one visit";
  EXPECT_FALSE(SoundPaused());
  // A return without a visit before it must not take the count below 0 or end someone else's
  // pause.
  ad.returnedToApplication.Raise();
  EXPECT_EQ(AdsManager::pauseCount(), 0);
}

TEST_F(PrimaryAdaptersTest, TheNewerRequestIsShownAndPaysItsOwnReward) {
  CreateAds();
  RewardedAd* rain = CreateButton("Rewarded_Android_Second", RewardType::BallsRain);
  RewardedAd* triple = CreateButton("Rewarded_Android", RewardType::TripleScore);
  rain->ClickButtonShowAd();
  // The second click takes the place of the first request while that one is still loading, so one
  // advertisement appears and it pays for the second button.
  triple->ClickButtonShowAd();
  EXPECT_EQ(Rewarded().blockId(), "unit-triple");
  StepSeconds(1.1);
  EXPECT_EQ(OnScreen(), "primary rewarded unit-triple");
  StepSeconds(3.1);
  // The reward is announced when the countdown ends, while the advertisement is still up for
  // kEarnedSeconds more.
  EXPECT_EQ(rewards, (std::vector<std::string>{"Rewarded_Android"}));
  EXPECT_FALSE(triple->gameObject().activeSelf()) << "paid once, the button goes";
  EXPECT_TRUE(rain->gameObject().activeSelf()) << "the ball rain was not watched";
  StepSeconds(HouseAdLogic::kEarnedSeconds + 0.1);
  EXPECT_EQ(OnScreen(), "nothing");
  EXPECT_EQ(TimeScale(), 1.0f);
  StepSeconds(5);
  EXPECT_EQ(OnScreen(), "nothing") << "the older request never comes up";
}

TEST_F(PrimaryAdaptersTest, TheAdvertisementOnScreenPaysWhatItWasAskedForWhateverWasAskedSince) {
  CreateAds();
  AdsManager::Instance()->ShowRewardAd("Rewarded_Android");
  StepSeconds(1.1);
  ASSERT_EQ(OnScreen(), "primary rewarded unit-triple");
  // This request changes the adapter's current unit while the first advertisement is playing. The
  // reward must follow the id the playing one was asked with, not the current unit.
  AdsManager::Instance()->ShowRewardAd("Rewarded_Android_Second");
  EXPECT_EQ(Rewarded().blockId(), "unit-rain");
  StepSeconds(3.1);
  EXPECT_EQ(rewards, (std::vector<std::string>{"Rewarded_Android"}));
}

TEST_F(PrimaryAdaptersTest, ClosedBeforeTheEndARewardedAdvertisementPaysNothingAndTheButtonStays) {
  CreateAds();
  RewardedAd* triple = CreateButton("Rewarded_Android", RewardType::TripleScore);
  triple->ClickButtonShowAd();
  StepSeconds(1.1);
  ASSERT_NE(HouseAd(), nullptr);
  EXPECT_EQ(TimeScale(), 0.0f);
  StepSeconds(2);
  HouseAd()->Close();
  // Together with the 2 seconds before the close this goes well past the full countdown, so a
  // reward that was merely late would be caught.
  StepSeconds(3);
  EXPECT_TRUE(rewards.empty());
  EXPECT_TRUE(triple->gameObject().activeSelf());
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(SoundPaused());

  triple->ClickButtonShowAd();
  StepSeconds(1.1 + 3.1);
  // The list is not cleared between the two rounds, so a single entry also shows that the first
  // round paid nothing.
  EXPECT_EQ(rewards, (std::vector<std::string>{"Rewarded_Android"})) << "the button works again";
}

TEST_F(PrimaryAdaptersTest, TappingAgainWhileItLoadsOrPlaysAsksForNoSecondAdvertisement) {
  CreateAds();
  CreateData();
  BodyHitSystem* hits = CreateScoreSystem();
  Step();
  hits->SetCurrentScore(100);
  RewardedAd* triple = CreateButton("Rewarded_Android", RewardType::TripleScore);
  triple->ClickButtonShowAd();
  PrimaryRewardedAd* asked = Rewarded().rewardedAd();
  // Ten steps are well within the load, so the next click meets an advertisement that is still
  // loading; the click after the 1.1 seconds meets one that is playing.
  Step(10);
  triple->ClickButtonShowAd();
  EXPECT_EQ(Rewarded().rewardedAd(), asked) << "the same one is on its way";
  StepSeconds(1.1);
  triple->ClickButtonShowAd();
  EXPECT_EQ(Rewarded().rewardedAd(), asked);
  StepSeconds(3.1 + HouseAdLogic::kEarnedSeconds);
  EXPECT_EQ(rewards.size(), 1u);
  // 100 tripled once is 300; a reward paid twice would give 900.
  EXPECT_EQ(hits->CurrentScore(), 300);
  triple->Reward("Rewarded_Android");
  EXPECT_EQ(hits->CurrentScore(), 300) << "a second announcement pays nothing more";
}

TEST_F(PrimaryAdaptersTest, AButtonOfAnUnknownRewardOnlyHidesOnItsId) {
  CreateAds();
  CreateData();
  BodyHitSystem* hits = CreateScoreSystem();
  Step();
  hits->SetCurrentScore(100);
  // The cast gives the button a type that has no reward attached. Its id still decides whether it
  // reacts, so the right id hides it but leaves the score at 100.
  RewardedAd* odd = CreateButton("Rewarded_Android", static_cast<RewardType>(7));
  odd->Reward("Rewarded_Android_Second");
  EXPECT_TRUE(odd->gameObject().activeSelf()) << "not its id";
  odd->Reward("Rewarded_Android");
  EXPECT_FALSE(odd->gameObject().activeSelf());
  EXPECT_EQ(hits->CurrentScore(), 100) << "no reward";
}

TEST_F(PrimaryAdaptersTest, AFailedLoadIsTriedAgainLaterEachTimeAndThenNoMoreButTheButtonStillWorks) {
  CreateAds();
  StandInAdsSdk::SetFailing(true);
  AdsManager::Instance()->ShowRewardAd("Rewarded_Android_Second");
  std::vector<double> waits;
  // Each try makes a new advertisement object, so a changed pointer marks the moment of a retry.
  PrimaryRewardedAd* tried = Rewarded().rewardedAd();
  double lastTry = engine.time().unscaledTime();
  // The expected tries end after 3 + 5 + 6 = 14 seconds. The loop runs long past that, so a fourth
  // retry would add another entry.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Step();
    if (Rewarded().rewardedAd() != tried) {
      tried = Rewarded().rewardedAd();
      // Rounded to tenths, because a retry can only start on a frame and so comes slightly after
      // its exact time.
      waits.push_back(std::round((engine.time().unscaledTime() - lastTry) * 10) / 10);
      lastTry = engine.time().unscaledTime();
    }
  }
  // Each wait is the load's second and the retry's delay: 2, 4, then the cap of 5; three tries.
  EXPECT_EQ(waits, (std::vector<double>{3, 5, 6}));
  EXPECT_EQ(TimeScale(), 1.0f) << "the game plays on meanwhile";
  EXPECT_EQ(OnScreen(), "nothing");

  StandInAdsSdk::SetFailing(false);
  AdsManager::Instance()->ShowRewardAd("Rewarded_Android_Second");
  StepSeconds(1.1);
  EXPECT_EQ(OnScreen(), "primary rewarded unit-rain");
}

TEST_F(PrimaryAdaptersTest, AButtonWhoseAdvertisementCouldNotLoadSaysSoForAWhile) {
  CreateAds();
  RewardedAd* triple = CreateButton("Rewarded_Android", RewardType::TripleScore);
  RewardedAd* rain = CreateButton("Rewarded_Android_Second", RewardType::BallsRain);
  for (RewardedAd* button : {triple, rain}) {
    // The notices are created active and switched off by hand, so one that is active later was
    // turned on by its button.
    button->unavailableNotice = scene().CreateObject("Notice", &button->transform());
    button->unavailableNotice->SetActive(false);
  }
  StandInAdsSdk::SetFailing(true);
  triple->ClickButtonShowAd();
  StepSeconds(1.1);
  EXPECT_TRUE(triple->unavailableNotice->activeSelf());
  EXPECT_FALSE(rain->unavailableNotice->activeSelf()) << "only the button that asked";
  StepSeconds(triple->noticeSeconds);
  EXPECT_FALSE(triple->unavailableNotice->activeSelf());
  // The background retries fail about 4 and 9 seconds after the click. By now both have passed,
  // and neither may bring the notice back.
  StepSeconds(10);
  EXPECT_FALSE(triple->unavailableNotice->activeSelf()) << "the retries behind the player's back say nothing";
}

TEST_F(PrimaryAdaptersTest, ARetriedAdvertisementWaitsForThePlayerInsteadOfAppearingOnItsOwn) {
  CreateAds();
  StandInAdsSdk::SetFailing(true);
  AdsManager::Instance()->ShowRewardAd("Rewarded_Android");
  StepSeconds(1.1);
  StandInAdsSdk::SetFailing(false);
  // The first retry waits 2 seconds and then needs its second to load.
  StepSeconds(2 + 1.1);
  ASSERT_TRUE(Rewarded().rewardedAd()->IsLoaded()) << "the retry loaded";
  // The player may be in the middle of a throw by now, so the loaded advertisement is kept ready
  // and only a new request puts it on screen.
  EXPECT_EQ(OnScreen(), "nothing");
  AdsManager::Instance()->ShowRewardAd("Rewarded_Android");
  EXPECT_EQ(OnScreen(), "primary rewarded unit-triple") << "the next tap shows it at once";
}

}  // namespace
}  // namespace game
