#include "game/ads/InterstitialAdProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"

namespace game {
namespace {
// An adapter lives as long as the object that holds it.
engine::SingleInstance<InterstitialAdProvider, engine::kFirstWins> g_instance;
double Now() { return engine::Engine::Get().time().unscaledTime(); }
}  // namespace

InterstitialAdProvider* InterstitialAdProvider::Instance() { return g_instance.get(); }

std::string InterstitialAdProvider::InterstitialBlockID() { return AdsSettings::Current().interstitialUnitId; }

void InterstitialAdProvider::Awake() {
  if (!g_instance.Claim(*this)) return;
  _isInstance = true;
  LoadInterstitial();
}

void InterstitialAdProvider::OnDestroy() {
  if (!_isInstance) return;
  Drop(_interstitial);
  Drop(_onScreen);
  if (_showPauseHeld) AdsManager::PauseGameAd(false);
  ReturnToGame();
  g_instance.Release(*this);
}

void InterstitialAdProvider::Drop(const std::shared_ptr<PrimaryInterstitial>& ad) {
  if (ad) UnsubscribeAll(*ad, this);
}

void InterstitialAdProvider::Update() {
  if (_retry.TakeDue(Now())) LoadInterstitial();
}

void InterstitialAdProvider::LoadInterstitial() {
  PrimaryAdsSdk* sdk = PrimaryAdsSdk::Current();
  if (!sdk) return;
  sdk->SetAgeRestrictedUser(true);
  // The one on screen is released when it goes.
  if (_interstitial && _interstitial != _onScreen) {
    _interstitial->Destroy();
    Drop(_interstitial);
  }
  _interstitial = sdk->CreateInterstitial(InterstitialBlockID());
  SubscribeAll(*_interstitial, this);
  _interstitial->Load(sdk->BuildRequest());
}

bool InterstitialAdProvider::ShowInterstitial() {
  if (!_interstitial) return false;
  if (!_interstitial->IsLoaded() || _onScreen) {
    // The player is owed no wait: this request shows nothing, and the next one finds it loaded.
    if (!_onScreen) {
      _retry.Reset();
      LoadInterstitial();
    }
    return false;
  }
  // Paused before the show is asked for, so not a frame of play runs under the advertisement.
  AdsManager::PauseGameAd(true);
  _showPauseHeld = true;
  _onScreen = _interstitial;
  _interstitial->Show();
  return true;
}

void InterstitialAdProvider::EndShow() {
  if (_showPauseHeld) {
    _showPauseHeld = false;
    AdsManager::PauseGameAd(false);
    AdsManager::FullScreenAdClose();
  }
  if (_onScreen && _onScreen != _interstitial) {
    _onScreen->Destroy();
    Drop(_onScreen);
  }
  _onScreen.reset();
}

void InterstitialAdProvider::HandleLoaded(PrimaryAdObject& ad) {
  if (&ad == _interstitial.get()) _retry.Reset();
}

void InterstitialAdProvider::HandleFailedToLoad(PrimaryAdObject& ad, const std::string& message) {
  if (&ad != _interstitial.get()) return;
  if (!_retry.Failed(Now(), AdsSettings::Current()))
    engine::Log::Info("Full-screen advertisement unavailable (" + message + "); no more tries until one is asked for");
}

void InterstitialAdProvider::HandleShown(PrimaryAdObject& ad) {
  if (&ad == _onScreen.get()) AdsManager::FullScreenAdStart();
}

void InterstitialAdProvider::HandleImpression(PrimaryAdObject& ad) {
  // The next one loads while this one is watched; the one on screen stays until it is dismissed.
  if (&ad == _onScreen.get() && _interstitial == _onScreen) LoadInterstitial();
}

void InterstitialAdProvider::HandleDismissed(PrimaryAdObject& ad) {
  if (&ad != _onScreen.get()) return;
  const bool noneLoading = _interstitial == _onScreen;
  EndShow();
  if (noneLoading) LoadInterstitial();
}

void InterstitialAdProvider::HandleFailedToShow(PrimaryAdObject& ad, const std::string&) {
  if (&ad != _onScreen.get()) return;
  const bool noneLoading = _interstitial == _onScreen;
  EndShow();
  if (noneLoading) LoadInterstitial();
}

}  // namespace game
