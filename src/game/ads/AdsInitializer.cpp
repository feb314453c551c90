/*
 * Hands the secondary SDK its game id and test mode, with this component as the listener, and logs
 * the outcome that the SDK reports back.
 */
#include "game/ads/AdsInitializer.h"

#include "engine/core/Log.h"
#include "game/ads/AdsPlatform.h"
#include "game/ads/AdsSettings.h"

namespace game {

void AdsInitializer::InitializeAds() {
  const AdsSettings& settings = AdsSettings::Current();
  _gameId = kRunsOnIos ? settings.secondaryIosGameId : settings.secondaryAndroidGameId;
  // The id is stored first, so gameId() answers even when there is no SDK to start.
  if (SecondaryAdsSdk* sdk = SecondaryAdsSdk::Current()) sdk->Initialize(_gameId, settings.secondaryTestMode, this);
}

void AdsInitializer::OnInitializationComplete() { engine::Log::Info("Advertising SDK initialisation complete."); }

void AdsInitializer::OnInitializationFailed(SecondaryInitError error, const std::string& message) {
  engine::Log::Info("Advertising SDK initialisation failed: " + std::string(ErrorName(error)) + " - " + message);
}

}  // namespace game
