#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../gameplay/GameplayFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Template.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSetup.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"
#include "game/ads/InterstitialAdProvider.h"
#include "game/ads/RewardedAdProvider.h"
#include "game/ads/StandInAdsSdk.h"

namespace game::testing {

/// The shipped advertisement object (templates/ads/ads: the stand-in SDKs, the facade and every
/// adapter) in a live scene with the real sound layer, the settings given below, and every reward
/// id heard.
class AdsTest : public GameplayTest {
 protected:
  AdsTest() {
    engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    // Headless, so the sound layer needs no audio device.
    engine.AddSubsystem(engine::AudioSystem::Create({.headless = true, .recordPath = {}, .deviceName = {}}));
    RegisterGame(engine);
    engine::AddUiSubsystems(engine).SetScreenSize({1920, 1080});
    settings.interstitialUnitId = "unit-interstitial";
    settings.rewardedTripleScoreUnitId = "unit-triple";
    settings.rewardedBallsRainUnitId = "unit-rain";
    settings.secondaryAndroidGameId = "game-android";
    settings.loadSeconds = 1.0f;
    settings.countdownSeconds = 3.0f;
    settings.retryFirstDelaySeconds = 2.0f;
    settings.retryMaxDelaySeconds = 5.0f;
    settings.retryMaxAttempts = 3;
    AdsSettings::SetCurrent(settings);
    // The event is static and outlives the fixture, while the handler captures this. The same
    // pointer is the key under which the destructor removes it.
    AdsManager::RewardAdCloseEvent.Add(
        this, std::function<void(const std::string&)>([this](const std::string& id) { rewards.push_back(id); }));
  }
  ~AdsTest() override {
    // The scene is emptied first, while the reward handler is still registered and the list it
    // writes to still exists.
    engine.scenes().ResetActive("Empty");
    AdsManager::RewardAdCloseEvent.RemoveAll(this);
  }

  /// Reads null once the object is gone (a duplicate removes itself).
  engine::Ref<engine::GameObject> CreateAds() {
    auto ads = engine.assets().Load<engine::Template>("templates/ads/ads");
    EXPECT_TRUE(ads.ok()) << (ads.ok() ? "" : ads.error());
    const engine::Ref<engine::GameObject> object(engine::Instantiate(*ads.value()));
    // One step lets the new object start, and lets a duplicate finish removing itself before the
    // reference is returned.
    Step();
    return object;
  }
  // Counts 60 steps to the second and rounds to the nearest whole step, so 1.5 s becomes 90.
  void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 60.0))); }
  // Needs a living SDK object, so call CreateAds first. OnScreen() below checks for null and
  // answers "nothing" instead.
  static StandInAdsSdk& Sdk() { return *StandInAdsSdk::Instance(); }
  static std::string OnScreen() {
    const auto showing = StandInAdsSdk::Instance() ? StandInAdsSdk::Instance()->showing() : std::nullopt;
    return showing ? showing->sdk + " " + showing->kind + " " + showing->unit : "nothing";
  }
  float TimeScale() { return engine.time().timeScale(); }
  static bool SoundPaused() { return engine::AudioListener::pause(); }

  AdsSettings settings;
  // Identifiers in the order the close events came, repeats included, so a reward given twice
  // shows up as two entries.
  std::vector<std::string> rewards;
};

}  // namespace game::testing
