#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ads/LoadRetry.h"
#include "game/ads/PrimaryAdListener.h"
#include "game/ads/PrimaryAdProvider.h"
#include "game/ads/PrimaryAdsSdk.h"
#include "game/ads/RewardType.h"

namespace game {

/// Loads a rewarded advertisement of the primary SDK for the reward the player asked for, shows it
/// once it has loaded, and announces the reward through AdsManager::RewardAdCloseEvent.
///
/// Every advertisement remembers the reward it was asked for, and that is the reward it pays,
/// once at most, whatever was asked for since. Only the latest request is shown; a request for the
/// reward already on its way is not made twice. The game is paused from the show until the
/// advertisement goes. A failed load is tried again after a growing delay (LoadRetry); a retried
/// advertisement waits, loaded, for the player to ask again rather than appearing on its own.
///
/// A single instance on the facade's persistent object; a duplicate removes its own object.
class RewardedAdProvider : public PrimaryAdProvider {
  TUMBLE_COMPONENT(RewardedAdProvider)

 public:
  static RewardedAdProvider* Instance();
  /// Raised with the reward id when an advertisement the player asked for could not be loaded.
  static inline engine::ClassWide<engine::Event<const std::string&>> RewardUnavailableEvent;
  /// The ad units, from the settings.
  static std::string RewardedBlockIdTripleScore();
  static std::string RewardedBlockIdBallsRain();

  void LoadAndShow(RewardType rewardType);

  /// The ad unit of the latest request; empty before the first.
  const std::string& blockId() const { return _blockId; }
  PrimaryRewardedAd* rewardedAd() const { return _rewardedAd.get(); }
  const LoadRetry& retry() const { return _retry; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void HandleLoaded(PrimaryAdObject& ad) override;
  void HandleFailedToLoad(PrimaryAdObject& ad, const std::string& message) override;
  void HandleShown(PrimaryAdObject& ad) override;
  void HandleDismissed(PrimaryAdObject& ad) override;
  void HandleRewarded(PrimaryAdObject& ad, int amount, const std::string& type) override;
  void HandleFailedToShow(PrimaryAdObject& ad, const std::string& message) override;

 private:
  struct Request {
    std::shared_ptr<PrimaryRewardedAd> ad;
    std::string rewardId;  // what this advertisement pays
    bool showWhenLoaded = true;
    bool shown = false;
    bool paid = false;
    bool pauseHeld = false;
    bool done = false;
  };
  void LoadRewardedAd(bool showWhenLoaded);
  void ShowRewardedAd();
  Request* Find(const PrimaryAdObject& ad);
  void Finish(Request& request);

  std::shared_ptr<PrimaryRewardedAd> _rewardedAd;
  std::string _blockId;
  std::vector<Request> _requests;
  bool _isInstance = false;
  LoadRetry _retry;
};

}  // namespace game
