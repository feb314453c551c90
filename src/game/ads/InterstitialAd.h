#pragma once

#include <string>
#include <string_view>

#include "game/ads/SecondaryAdUnits.h"

namespace game {

/// The secondary SDK's full-screen unit, loaded when it starts and after every show. `ShowAd()`
/// is for controls: it pauses the game and shows the unit; the show's end lets the game go on.
///
/// A single instance that does not keep its object across scene loads itself; a duplicate removes
/// its own object.
class InterstitialAd : public SecondaryAdUnits {
  TUMBLE_COMPONENT(InterstitialAd)

 public:
  static constexpr const char* androidAdUnitId = "Interstitial_Android";
  static constexpr const char* iOSAdUnitId = "Interstitial_iOS";

  static InterstitialAd* Instance();

  void LoadAd();
  void ShowAd();
  const std::string& adUnitId() const { return _adUnitId; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void ReflectOperations(engine::Operations& ops) override;

  void OnAdLoaded(const std::string& unitId) override;
  void OnAdFailedToLoad(const std::string& unitId, SecondaryLoadError error, const std::string& message) override;
  void OnShowFailure(const std::string& unitId, SecondaryShowError error, const std::string& message) override;
  void OnShowComplete(const std::string& unitId, SecondaryCompletion state) override;

 private:
  std::string _adUnitId;
};

}  // namespace game
