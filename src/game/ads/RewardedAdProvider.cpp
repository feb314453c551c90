/*
 * Carries a player's request from load to show to reward as a record in _requests. LoadAndShow
 * reuses the latest advertisement or starts a new load, and the SDK's later events look up the
 * record by the advertisement's address and move it on. Finish closes a record by letting go of
 * its pause and handlers, and Update erases it afterwards. _rewardedAd and _blockId describe the
 * latest load, while an older record may still be on screen.
 */
#include "game/ads/RewardedAdProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"

namespace game {
namespace {
// An adapter lives as long as the object that holds it.
engine::SingleInstance<RewardedAdProvider, engine::kFirstWins> g_instance;
double Now() { return engine::Engine::Get().time().unscaledTime(); }
}  // namespace

RewardedAdProvider* RewardedAdProvider::Instance() { return g_instance.get(); }

std::string RewardedAdProvider::RewardedBlockIdTripleScore() {
  return AdsSettings::Current().rewardedTripleScoreUnitId;
}
std::string RewardedAdProvider::RewardedBlockIdBallsRain() { return AdsSettings::Current().rewardedBallsRainUnitId; }

void RewardedAdProvider::Awake() {
  // A duplicate leaves here with _isInstance false, so its OnDestroy neither touches the pause nor
  // releases the claim of the real instance.
  if (!g_instance.Claim(*this)) return;
  _isInstance = true;
}

void RewardedAdProvider::OnDestroy() {
  if (!_isInstance) return;
  for (Request& r : _requests) Finish(r);
  ReturnToGame();
  g_instance.Release(*this);
}

void RewardedAdProvider::Update() {
  if (_retry.TakeDue(Now())) LoadRewardedAd(false);
  // Erasing waits until here because Finish is called while handlers and loops still hold pointers
  // or references into the vector.
  std::erase_if(_requests, [](const Request& r) { return r.done; });
}

// Finished records are skipped, so a late event from a closed advertisement finds nothing to act
// on. The pointer is valid until _requests next grows or is erased from.
RewardedAdProvider::Request* RewardedAdProvider::Find(const PrimaryAdObject& ad) {
  for (Request& r : _requests) {
    if (r.ad.get() == &ad && !r.done) return &r;
  }
  return nullptr;
}

void RewardedAdProvider::Finish(Request& request) {
  if (request.done) return;
  request.done = true;
  // The flag is per record, so each show's pause is released once, and a record that was never
  // shown releases none.
  if (request.pauseHeld) {
    request.pauseHeld = false;
    AdsManager::PauseGameAd(false);
  }
  UnsubscribeAll(*request.ad, this);
}

void RewardedAdProvider::LoadAndShow(RewardType rewardType) {
  std::string blockId = _blockId;
  if (rewardType == RewardType::BallsRain) blockId = RewardedBlockIdBallsRain();
  if (rewardType == RewardType::TripleScore) blockId = RewardedBlockIdTripleScore();
  // Compared before _blockId is overwritten; a switch to the other reward skips the reuse below
  // and loads a new advertisement.
  const bool sameUnit = blockId == _blockId;
  _blockId = blockId;
  if (sameUnit && _rewardedAd) {
    // Null once the latest advertisement has been dismissed or has failed, which leads on to a
    // fresh load.
    Request* latest = Find(*_rewardedAd);
    if (latest && latest->shown) return;  // on screen: one tap, one advertisement
    if (latest && !latest->ad->IsLoaded()) {
      latest->showWhenLoaded = true;  // on its way: this tap asks for the same one
      return;
    }
    if (latest && latest->ad->IsLoaded()) {
      latest->showWhenLoaded = true;
      ShowRewardedAd();
      return;
    }
  }
  // A new tap gets the full number of attempts again and cancels a retry still waiting, which
  // would otherwise replace the advertisement loaded here.
  _retry.Reset();
  LoadRewardedAd(true);
}

void RewardedAdProvider::LoadRewardedAd(bool showWhenLoaded) {
  PrimaryAdsSdk* sdk = PrimaryAdsSdk::Current();
  if (!sdk) return;
  sdk->SetAgeRestrictedUser(true);
  // Only the latest is shown: an older one not yet on screen is left to the SDK. One on screen
  // stays heard, and pays what it was asked for.
  for (Request& r : _requests) {
    if (!r.shown) Finish(r);
  }
  _rewardedAd = sdk->CreateRewardedAd(_blockId);
  // Fixed now, because _blockId may change before this advertisement pays. A unit that matches
  // neither setting leaves it empty, and HandleRewarded then announces nothing.
  std::string rewardId;
  if (_blockId == RewardedBlockIdTripleScore()) rewardId = kRewardIdTripleScore;
  if (_blockId == RewardedBlockIdBallsRain()) rewardId = kRewardIdBallsRain;
  _requests.push_back({_rewardedAd, rewardId, showWhenLoaded});
  SubscribeAll(*_rewardedAd, this);
  _rewardedAd->Load(sdk->BuildRequest());
}

void RewardedAdProvider::ShowRewardedAd() {
  engine::Log::Info("Show " + _blockId);
  if (!_rewardedAd || !_rewardedAd->IsLoaded()) return;
  Request* request = Find(*_rewardedAd);
  if (!request || request->shown) return;
  // Marked before Show, so a second call is turned away above and a later load leaves this record
  // listening.
  request->shown = true;
  request->pauseHeld = true;
  AdsManager::PauseGameAd(true);
  _rewardedAd->Show();
}

void RewardedAdProvider::HandleLoaded(PrimaryAdObject& ad) {
  if (&ad != _rewardedAd.get()) return;
  _retry.Reset();
  if (Request* request = Find(ad); request && request->showWhenLoaded) ShowRewardedAd();
}

void RewardedAdProvider::HandleFailedToLoad(PrimaryAdObject& ad, const std::string&) {
  Request* request = Find(ad);
  if (!request) return;
  Finish(*request);
  // A superseded advertisement closes its own record but must not schedule a retry, which would
  // load the latest unit instead.
  if (&ad != _rewardedAd.get()) return;
  _retry.Failed(Now(), AdsSettings::Current());
  // The record is still readable, since Finish only marks it. A background retry loads with
  // showWhenLoaded false, so its failure stays silent unless the player tapped while it was
  // loading.
  if (request->showWhenLoaded && !request->rewardId.empty()) RewardUnavailableEvent.Raise(request->rewardId);
}

void RewardedAdProvider::HandleShown(PrimaryAdObject& ad) {
  if (Request* request = Find(ad)) AdsManager::RewardAdStart(request->rewardId);
}

void RewardedAdProvider::HandleDismissed(PrimaryAdObject& ad) {
  if (Request* request = Find(ad)) Finish(*request);
}

void RewardedAdProvider::HandleRewarded(PrimaryAdObject& ad, int, const std::string&) {
  Request* request = Find(ad);
  // Checking paid makes a repeated reward event harmless; the SDK's own amount and type are
  // ignored in favour of the stored id.
  if (!request || request->paid || request->rewardId.empty()) return;
  request->paid = true;
  AdsManager::RewardAdClose(request->rewardId);
}

void RewardedAdProvider::HandleFailedToShow(PrimaryAdObject& ad, const std::string&) {
  if (Request* request = Find(ad)) Finish(*request);
}

}  // namespace game
