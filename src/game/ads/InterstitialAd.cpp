/*
 * Drives the secondary SDK's full-screen advertisement: it chooses the ad unit, asks for loads and
 * showings, and turns the SDK's callbacks into LoadSucceeded, LoadFailed and EndShow. A completed
 * showing at once asks for the next load.
 */
#include "game/ads/InterstitialAd.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/ads/AdsPlatform.h"

namespace game {

void InterstitialAd::Awake() {
  // Without the claim no unit id is taken, so _adUnitId is not set here.
  if (!Claim()) return;
  _adUnitId = kRunsOnIos ? iOSAdUnitId : androidAdUnitId;
}

void InterstitialAd::ReflectOperations(engine::Operations& ops) { ops("ShowAd", &InterstitialAd::ShowAd); }

void InterstitialAd::LoadAd() {
  engine::Log::Info("Loading Ad: " + _adUnitId);
  LoadUnit(_adUnitId);
}

void InterstitialAd::ShowAd() {
  engine::Log::Info("Showing Ad: " + _adUnitId);
  ShowUnit(_adUnitId);
}

void InterstitialAd::OnAdLoaded(const std::string& unitId) { LoadSucceeded(unitId); }

void InterstitialAd::OnAdFailedToLoad(const std::string& unitId, SecondaryLoadError error, const std::string& message) {
  engine::Log::Info("Error loading Ad Unit: " + _adUnitId + " - " + std::string(ErrorName(error)) + " - " + message);
  LoadFailed(unitId);
}

void InterstitialAd::OnShowFailure(const std::string&, SecondaryShowError error, const std::string& message) {
  engine::Log::Info("Error showing Ad Unit " + _adUnitId + ": " + std::string(ErrorName(error)) + " - " + message);
  // A failed showing is ended as well, but unlike a completed one it does not ask for a new load
  // here.
  EndShow();
}

void InterstitialAd::OnShowComplete(const std::string&, SecondaryCompletion) {
  // The finished showing is ended before the next load is requested.
  EndShow();
  LoadAd();
}

}  // namespace game
