/*
 * Keeps the secondary SDK's units loaded and holds the game's pause while they are shown. Load
 * results passed to LoadSucceeded or LoadFailed set a unit's LoadRetry, which Update polls to ask
 * for the next load. ShowUnit and EndShow count the shows, so each pause gets one resume.
 */
#include "game/ads/SecondaryAdUnits.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsSettings.h"

namespace game {
namespace {
double Now() { return engine::Engine::Get().time().unscaledTime(); }
}  // namespace

void SecondaryAdUnits::Update() {
  for (auto& [unitId, retry] : _retries) {
    if (retry.TakeDue(Now())) LoadUnit(unitId);
  }
}

// A show still running will not report its end to a component that is gone, so its pause is given
// back here: two held shows give two resumes.
void SecondaryAdUnits::OnDestroy() {
  while (_showsHeld > 0) EndShow();
}

const LoadRetry* SecondaryAdUnits::retryOf(const std::string& unitId) const {
  const auto it = _retries.find(unitId);
  return it == _retries.end() ? nullptr : &it->second;
}

void SecondaryAdUnits::LoadUnit(const std::string& unitId) {
  if (SecondaryAdsSdk* sdk = SecondaryAdsSdk::Current()) sdk->Load(unitId, this);
}

void SecondaryAdUnits::ShowUnit(const std::string& unitId) {
  // Paused before the show is asked for: a failure the SDK reports at once still finds the pause
  // it ends.
  AdsManager::PauseGameAd(true);
  ++_showsHeld;
  SecondaryAdsSdk* sdk = SecondaryAdsSdk::Current();
  if (!sdk) {
    EndShow();
    return;
  }
  sdk->Show(unitId, this);
}

void SecondaryAdUnits::EndShow() {
  // An end reported with no show held sends no resume.
  if (_showsHeld == 0) return;
  --_showsHeld;
  AdsManager::PauseGameAd(false);
}

void SecondaryAdUnits::LoadSucceeded(const std::string& unitId) { _retries[unitId].Reset(); }

void SecondaryAdUnits::LoadFailed(const std::string& unitId) { _retries[unitId].Failed(Now(), AdsSettings::Current()); }

}  // namespace game
