#pragma once

#include <functional>
#include <string>

#include "game/ads/PrimaryAdsSdk.h"

namespace game {

/// The handlers an adapter gives a primary SDK advertisement, each told which advertisement
/// raised it (older objects may still raise theirs).
class PrimaryAdListener {
 public:
  virtual ~PrimaryAdListener() = default;
  virtual void HandleLoaded(PrimaryAdObject&) {}
  virtual void HandleFailedToLoad(PrimaryAdObject&, const std::string&) {}
  virtual void HandleReturnedToApplication(PrimaryAdObject&) {}
  virtual void HandleLeftApplication(PrimaryAdObject&) {}
  virtual void HandleAdClicked(PrimaryAdObject&) {}
  virtual void HandleShown(PrimaryAdObject&) {}
  virtual void HandleDismissed(PrimaryAdObject&) {}
  virtual void HandleImpression(PrimaryAdObject&) {}
  virtual void HandleRewarded(PrimaryAdObject&, int, const std::string&) {}
  virtual void HandleFailedToShow(PrimaryAdObject&, const std::string&) {}
};

/// Subscribes `listener` to every event of `ad`, in the SDK's order (the reward between
/// impression and failed to show, for a rewarded advertisement). `ad` must outlive the
/// subscription or be unsubscribed first.
template <class L>
void SubscribeAll(PrimaryAdObject& ad, L* listener) {
  PrimaryAdObject* source = &ad;
  PrimaryAdListener* l = listener;
  ad.loaded.Add(listener, std::function<void()>([l, source] { l->HandleLoaded(*source); }));
  ad.failedToLoad.Add(listener, std::function<void(const std::string&)>(
                                    [l, source](const std::string& m) { l->HandleFailedToLoad(*source, m); }));
  ad.returnedToApplication.Add(listener,
                               std::function<void()>([l, source] { l->HandleReturnedToApplication(*source); }));
  ad.leftApplication.Add(listener, std::function<void()>([l, source] { l->HandleLeftApplication(*source); }));
  ad.clicked.Add(listener, std::function<void()>([l, source] { l->HandleAdClicked(*source); }));
  ad.shown.Add(listener, std::function<void()>([l, source] { l->HandleShown(*source); }));
  ad.dismissed.Add(listener, std::function<void()>([l, source] { l->HandleDismissed(*source); }));
  ad.impression.Add(listener, std::function<void()>([l, source] { l->HandleImpression(*source); }));
  if (auto* rewarded = dynamic_cast<PrimaryRewardedAd*>(&ad)) {
    rewarded->rewarded.Add(
        listener, std::function<void(int, const std::string&)>(
                      [l, source](int amount, const std::string& type) { l->HandleRewarded(*source, amount, type); }));
  }
  ad.failedToShow.Add(listener, std::function<void(const std::string&)>(
                                    [l, source](const std::string& m) { l->HandleFailedToShow(*source, m); }));
}

/// Removes every handler `owner` gave `ad`.
inline void UnsubscribeAll(PrimaryAdObject& ad, const void* owner) {
  ad.loaded.RemoveAll(owner);
  ad.failedToLoad.RemoveAll(owner);
  ad.returnedToApplication.RemoveAll(owner);
  ad.leftApplication.RemoveAll(owner);
  ad.clicked.RemoveAll(owner);
  ad.shown.RemoveAll(owner);
  ad.dismissed.RemoveAll(owner);
  ad.impression.RemoveAll(owner);
  if (auto* rewarded = dynamic_cast<PrimaryRewardedAd*>(&ad)) rewarded->rewarded.RemoveAll(owner);
  ad.failedToShow.RemoveAll(owner);
}

}  // namespace game
