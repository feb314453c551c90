/*
 * Runs two rewarded units of the secondary SDK side by side, with the loading and showing done
 * through LoadUnit and ShowUnit. Awake picks the platform's pair of ids, which LoadAd and the
 * completion check rely on, so it has to come first. SDK callbacks log their outcome and pass it
 * on: load results to LoadSucceeded or LoadFailed, and the end of a show to EndShow.
 */
#include "game/ads/RewardedAds.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsPlatform.h"

namespace game {

void RewardedAds::Awake() {
  // When the claim is refused, the unit ids are left unset.
  if (!Claim()) return;
  _adUnitId = kRunsOnIos ? iOSAdUnitId : androidAdUnitId;
  _adUnitIdSecond = kRunsOnIos ? iOSAdUnitIdSecond : androidAdUnitIdSecond;
}

void RewardedAds::ReflectOperations(engine::Operations& ops) { ops("ShowAd", &RewardedAds::ShowAd); }

void RewardedAds::LoadAd() {
  engine::Log::Info("Loading Ad: " + _adUnitId);
  engine::Log::Info("Loading Ad: " + _adUnitIdSecond);
  LoadUnit(_adUnitId);
  LoadUnit(_adUnitIdSecond);
}

void RewardedAds::ShowAd(const std::string& id) {
  engine::Log::Info("Try Show Rewarded Ad; ID: " + id);
  ShowUnit(id);
}

void RewardedAds::OnAdLoaded(const std::string& unitId) {
  engine::Log::Info("Ad Loaded: " + unitId);
  LoadSucceeded(unitId);
}

void RewardedAds::OnAdFailedToLoad(const std::string& unitId, SecondaryLoadError error, const std::string& message) {
  engine::Log::Info("Error loading Ad Unit " + unitId + ": " + std::string(ErrorName(error)) + " - " + message);
  LoadFailed(unitId);
}

void RewardedAds::OnShowFailure(const std::string& unitId, SecondaryShowError error, const std::string& message) {
  engine::Log::Info("Error showing Ad Unit " + unitId + ": " + std::string(ErrorName(error)) + " - " + message);
  // A show that fails ends the same way as one that completes, but announces no reward.
  EndShow();
}

void RewardedAds::OnShowComplete(const std::string& unitId, SecondaryCompletion state) {
  engine::Log::Info("Show Complete Rewarded Ad; ID: " + unitId + "; State: " + std::string(CompletionName(state)));
  // Pays for one of the two units and a Completed state; any other ending goes straight to
  // EndShow.
  if ((unitId == _adUnitId || unitId == _adUnitIdSecond) && state == SecondaryCompletion::Completed) {
    engine::Log::Info("Rewarded advertisement completed");
    // The unit id itself serves as the reward id here, so a button is paid when its own id has
    // exactly the same text.
    AdsManager::RewardAdClose(unitId);
    LoadAd();
  }
  EndShow();
}

}  // namespace game
