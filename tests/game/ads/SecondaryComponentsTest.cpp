/*
 * Covers the second advertising SDK's components: the initializer, the rewarded units and the
 * full-screen unit. A component pauses the game first, then asks for the show, and resumes when
 * the SDK reports completion or failure. A completed rewarded show announces its unit id and loads
 * both units again; a skipped one only resumes. The shared set-up creates the advertisement object
 * and waits for its loads, so a test that counts loads starts its log capture afterwards.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsInitializer.h"
#include "game/ads/HouseAdLogic.h"
#include "game/ads/InterstitialAd.h"
#include "game/ads/RewardedAds.h"

namespace game {
namespace {

class SecondaryComponentsTest : public testing::AdsTest {
 protected:
  void SetUp() override {
    CreateAds();
    StepSeconds(1.1);  // both rewarded units and the full-screen unit have loaded
  }
  // Counts log lines that begin with the loading text; a result of 0 at the first position means a
  // match at the start of the line.
  static int Loads(const engine::LogCapture& log) {
    int n = 0;
    for (const std::string& line : log.Texts())
      if (line.rfind("Loading Ad: ", 0) == 0) ++n;
    return n;
  }
  RewardedAds& Rewarded() { return *RewardedAds::Instance(); }
};

TEST_F(SecondaryComponentsTest, InitialisesWithTheAndroidGameIdAndTheAndroidUnits) {
  engine::LogCapture log;
  scene().CreateObject("Initializer")->AddComponent<AdsInitializer>();
  settings.secondaryAndroidGameId = "";
  AdsSettings::SetCurrent(settings);
  // The first component was added while a game id was set and this one after it was emptied, so a
  // single run shows one success and one failure.
  scene().CreateObject("Without an id")->AddComponent<AdsInitializer>();
  Step(2);
  EXPECT_TRUE(log.Contains("Advertising SDK initialisation complete."));
  EXPECT_TRUE(log.Contains("Advertising SDK initialisation failed: INVALID_ARGUMENT - No game id"));
  EXPECT_EQ(Rewarded().adUnitId(), "Rewarded_Android");
  EXPECT_EQ(Rewarded().adUnitIdSecond(), "Rewarded_Android_Second");
  EXPECT_EQ(InterstitialAd::Instance()->adUnitId(), "Interstitial_Android");
}

TEST_F(SecondaryComponentsTest, ACompletedSecondUnitAnnouncesItsRewardReloadsBothAndResumes) {
  Rewarded().ShowAd("Rewarded_Android_Second");
  EXPECT_EQ(TimeScale(), 0.0f) << "paused before the show is asked for";
  EXPECT_EQ(OnScreen(), "secondary rewarded Rewarded_Android_Second");
  engine::LogCapture log;
  StepSeconds(3.1);
  EXPECT_TRUE(rewards.empty()) << "the secondary SDK reports at the end of the show";
  // The countdown is over but the SDK has not reported yet. Closing the advertisement ends the
  // show, and the two steps let the report reach the component.
  Sdk().houseAdOnScreen()->Close();
  Step(2);
  EXPECT_EQ(rewards, (std::vector<std::string>{"Rewarded_Android_Second"}));
  EXPECT_TRUE(log.Contains("Show Complete Rewarded Ad; ID: Rewarded_Android_Second; State: COMPLETED"));
  // Both rewarded units are loaded again, although only the second was shown.
  EXPECT_EQ(Loads(log), 2);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(SoundPaused());
}

TEST_F(SecondaryComponentsTest, ASkippedShowPaysNothingReloadsNothingAndResumes) {
  Rewarded().ShowAd("Rewarded_Android");
  engine::LogCapture log;
  Step(30);
  Sdk().houseAdOnScreen()->Close();
  Step(2);
  EXPECT_TRUE(log.Contains("Show Complete Rewarded Ad; ID: Rewarded_Android; State: SKIPPED"));
  EXPECT_TRUE(rewards.empty());
  // The skipped unit is not loaded again, unlike the full-screen unit, which reloads after a skip
  // too.
  EXPECT_EQ(Loads(log), 0);
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(SecondaryComponentsTest, ACompletionForAnotherUnitOnlyResumes) {
  // This unit was never loaded here, so the show fails at once. The pause was already taken before
  // the request, so the failure has to give it back.
  Rewarded().ShowAd("Rewarded_iOS");
  engine::LogCapture log;
  Step(2);
  EXPECT_TRUE(log.Contains("Error showing Ad Unit Rewarded_iOS: NOT_READY - The unit has not loaded"));
  EXPECT_EQ(TimeScale(), 1.0f) << "a failure inside the show request ends the pause taken before it";
  AdsManager::PauseGameAd(true);
  // The pause above stands for another advertisement's. No show of this component is open, so the
  // late report must neither pay nor lower the pause count.
  Rewarded().OnShowComplete("Rewarded_iOS", SecondaryCompletion::Completed);
  EXPECT_TRUE(rewards.empty());
  EXPECT_EQ(TimeScale(), 0.0f) << "a completion of a show it never asked for ends no one else's pause";
  AdsManager::PauseGameAd(false);
}

TEST_F(SecondaryComponentsTest, TheFullScreenUnitPausesFirstAndASkipResumesAndLoadsAgain) {
  InterstitialAd::Instance()->ShowAd();
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_EQ(OnScreen(), "secondary interstitial Interstitial_Android");
  engine::LogCapture log;
  Step(10);
  Sdk().houseAdOnScreen()->Close();
  Step(2);
  EXPECT_EQ(TimeScale(), 1.0f);
  // Without this new load the next full-screen request would find nothing ready.
  EXPECT_TRUE(log.Contains("Loading Ad: Interstitial_Android"));
  EXPECT_TRUE(rewards.empty());
}

TEST_F(SecondaryComponentsTest, AFailedUnitIsTriedAgainAfterAGrowingDelayAndThenNoMore) {
  StandInAdsSdk::SetFailing(true);
  engine::LogCapture log;
  // LoadAd asks for both units, so the count looks at the first unit's lines only; otherwise each
  // round would count twice.
  auto failures = [&log] {
    int n = 0;
    for (const std::string& line : log.Texts())
      if (line.rfind("Error loading Ad Unit Rewarded_Android: NO_FILL", 0) == 0) ++n;
    return n;
  };
  Rewarded().LoadAd();
  // The load fails after about 1 second and the retry starts 2 seconds later, at 3, so its own
  // failure is not due until about 4.
  StepSeconds(3.5);
  EXPECT_EQ(failures(), 1) << "the second try waits 2 s after the first failure";
  StepSeconds(60);
  // The minute before this is far longer than the remaining waits, so the number shows that the
  // tries have stopped and are not just slow.
  EXPECT_EQ(failures(), 1 + settings.retryMaxAttempts) << "the first try and three more";
}

using SecondaryBindingTest = testing::AdsTest;

// Uses the plain fixture, because the other one has already created an advertisement object and
// the one from the template would remove itself as the second.
TEST_F(SecondaryBindingTest, AControlShowsTheRewardedUnitItsStringArgumentNames) {
  // The shipped advertisement object with a button bound to RewardedAds.ShowAd("Rewarded_Android"),
  // through the loader that checks each call's operation and argument.
  engine::testing::ScratchFolder folder;
  engine::testing::ScratchFolder::Write(folder / "templates" / "watch.json", R"({ "$template": "templates/ads/ads",
    "children": [ { "name": "Watch", "components": [ { "type": "Button", "onClick": [
      { "target": { "$ref": "" }, "method": "ShowAd", "string": "Rewarded_Android" } ] } ] } ] })");
  // The scratch folder holds just the watch template; the advertisement template it builds on
  // comes from the game's own asset folders.
  engine.assets().SetRoots({folder.path().string(), TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
  auto watch = engine.assets().Load<engine::Template>("templates/watch");
  ASSERT_TRUE(watch.ok()) << watch.error();
  engine::GameObject* ads = engine::Instantiate(*watch.value());
  StepSeconds(1.1);
  // Press runs the binding read from the JSON, so the test covers the way from the method's name
  // and its string argument to the show.
  ads->transform().Find("Watch")->gameObject().GetComponent<engine::Button>()->Press();
  EXPECT_EQ(OnScreen(), "secondary rewarded Rewarded_Android");
  EXPECT_EQ(TimeScale(), 0.0f);
}

TEST_F(SecondaryComponentsTest, ASecondRewardedComponentRemovesItsObjectAndLoadsNothing) {
  RewardedAds* first = &Rewarded();
  engine::LogCapture log;
  engine::GameObject* object = scene().CreateObject("Another");
  object->AddComponent<RewardedAds>();
  // The reference turns false once the object is removed, while the raw pointer would dangle and
  // must not be used after the steps below.
  const engine::Ref<engine::GameObject> another(object);
  Step(2);
  EXPECT_FALSE(another) << "removed";
  // The extra component must give way before it loads, or each unit would be requested a second
  // time.
  EXPECT_EQ(Loads(log), 0);
  EXPECT_EQ(RewardedAds::Instance(), first);
}

}  // namespace
}  // namespace game
