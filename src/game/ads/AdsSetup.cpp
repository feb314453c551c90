/*
 * Makes the advertising components known to a registry and adds two entries to the engine's state.
 * Both entries are functions that read the live values when called, so nothing has to be pushed to
 * them when an advertisement starts or ends.
 */
#include "game/ads/AdsSetup.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "game/ads/AdsInitializer.h"
#include "game/ads/AdsManager.h"
#include "game/ads/HouseAdLogic.h"
#include "game/ads/InterstitialAd.h"
#include "game/ads/InterstitialAdProvider.h"
#include "game/ads/RewardedAd.h"
#include "game/ads/RewardedAdProvider.h"
#include "game/ads/RewardedAds.h"
#include "game/ads/StandInAdsSdk.h"

namespace game {

void AddAdsStateKeys(engine::Engine& engine) {
  engine.AddStateKey("adShowing", [] {
    // Looked up on each call and not captured, so the key outlives any one SDK object. The value
    // is null both without an SDK and with nothing on screen.
    const StandInAdsSdk* sdk = StandInAdsSdk::Instance();
    const auto showing = sdk ? sdk->showing() : std::nullopt;
    if (!showing) return nlohmann::json(nullptr);
    return nlohmann::json{
        {"sdk", showing->sdk}, {"kind", showing->kind}, {"unit", showing->unit}, {"secondsLeft", showing->secondsLeft}};
  });
  engine.AddStateKey("adPause", [] {
    return nlohmann::json{{"count", AdsManager::pauseCount()}, {"audioPaused", engine::AudioListener::pause()}};
  });
}

void RegisterAdsComponents(engine::ComponentRegistry& registry) {
  registry.Register<StandInAdsSdk>();
  registry.Register<HouseAdLogic>();
  registry.Register<AdsManager>();
  registry.Register<InterstitialAdProvider>();
  registry.Register<RewardedAdProvider>();
  registry.Register<RewardedAd>();
  registry.Register<AdsInitializer>();
  registry.Register<RewardedAds>();
  registry.Register<InterstitialAd>();
  engine::Engine* running = engine::Engine::TryGet();
  // Compared by address: a registry that is not the running engine's own gets the types but no
  // state keys.
  if (!running || &running->components() != &registry) return;
  AddAdsStateKeys(*running);
}

}  // namespace game
