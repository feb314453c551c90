#pragma once

#include <string>
#include <string_view>

#include "game/ads/SecondaryAdAdapter.h"

namespace game {

/// The secondary SDK's full-screen unit, loaded when it starts and after every show. `ShowAd()`
/// is for controls: it pauses the game and shows the unit; the show's end lets the game go on.
class InterstitialAd : public SecondaryAdAdapter<InterstitialAd> {
  TUMBLE_COMPONENT(InterstitialAd)

 public:
  static constexpr const char* androidAdUnitId = "Interstitial_Android";
  static constexpr const char* iOSAdUnitId = "Interstitial_iOS";

  void LoadAd();
  void ShowAd();

  void Awake() override;
  void ReflectOperations(engine::Operations& ops) override;

  void OnAdLoaded(const std::string& unitId) override;
  void OnAdFailedToLoad(const std::string& unitId, SecondaryLoadError error, const std::string& message) override;
  void OnShowFailure(const std::string& unitId, SecondaryShowError error, const std::string& message) override;
  void OnShowComplete(const std::string& unitId, SecondaryCompletion state) override;
};

}  // namespace game
