#pragma once

#include <string>
#include <string_view>

#include "game/ads/SecondaryAdAdapter.h"

namespace game {

/// The secondary SDK's two rewarded units, loaded when it starts and after every rewarded show.
/// `ShowAd(id)` is for controls: it pauses the game and shows unit `id`; a show watched to the end
/// on one of the two units announces its reward through AdsManager::RewardAdCloseEvent, and every
/// show's end lets the game go on.
class RewardedAds : public SecondaryAdAdapter<RewardedAds> {
  TUMBLE_COMPONENT(RewardedAds)

 public:
  static constexpr const char* androidAdUnitId = "Rewarded_Android";
  static constexpr const char* androidAdUnitIdSecond = "Rewarded_Android_Second";
  static constexpr const char* iOSAdUnitId = "Rewarded_iOS";
  static constexpr const char* iOSAdUnitIdSecond = "Rewarded_iOS_Second";

  void LoadAd();
  void ShowAd(const std::string& id);
  const std::string& adUnitIdSecond() const { return _adUnitIdSecond; }

  void Awake() override;
  void ReflectOperations(engine::Operations& ops) override;

  void OnAdLoaded(const std::string& unitId) override;
  void OnAdFailedToLoad(const std::string& unitId, SecondaryLoadError error, const std::string& message) override;
  void OnShowFailure(const std::string& unitId, SecondaryShowError error, const std::string& message) override;
  void OnShowComplete(const std::string& unitId, SecondaryCompletion state) override;

 private:
  std::string _adUnitIdSecond;
};

}  // namespace game
