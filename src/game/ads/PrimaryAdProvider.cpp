/*
 * Both directions test the flag and flip it before calling AdsManager, so a repeated report, or a
 * return without a leave, changes no pause.
 */
#include "game/ads/PrimaryAdProvider.h"

#include "game/ads/AdsManager.h"

namespace game {

void PrimaryAdProvider::HandleReturnedToApplication(PrimaryAdObject&) { ReturnToGame(); }

void PrimaryAdProvider::HandleLeftApplication(PrimaryAdObject&) {
  if (_leftApplication) return;
  _leftApplication = true;
  AdsManager::PauseGameAd(true);
}

void PrimaryAdProvider::ReturnToGame() {
  if (!_leftApplication) return;
  _leftApplication = false;
  AdsManager::PauseGameAd(false);
}

}  // namespace game
