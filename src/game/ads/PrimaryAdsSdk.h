#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "game/ads/CurrentSdk.h"

namespace game {

/// A request for an advertisement; the primary SDK's builder takes no settings.
struct PrimaryAdRequest {};

/// One advertisement of the primary SDK, made for one ad unit and loaded at most once. Its events
/// reach the game on the main thread, in a later frame than the call that caused them.
class PrimaryAdObject {
 public:
  virtual ~PrimaryAdObject() = default;
  virtual void Load(const PrimaryAdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual const std::string& unitId() const = 0;

  engine::Event<> loaded;
  engine::Event<const std::string&> failedToLoad;  // the SDK's message
  engine::Event<> returnedToApplication;
  engine::Event<> leftApplication;
  engine::Event<> clicked;
  engine::Event<> shown;
  engine::Event<> dismissed;
  engine::Event<> impression;
  engine::Event<const std::string&> failedToShow;  // the SDK's message
};

/// The primary SDK's full-screen advertisement, released with Destroy.
class PrimaryInterstitial : public PrimaryAdObject {
 public:
  virtual void Destroy() = 0;
};

/// The primary SDK's rewarded advertisement: it also reports the reward it granted.
class PrimaryRewardedAd : public PrimaryAdObject {
 public:
  engine::Event<int, const std::string&> rewarded;  // amount and type, as the SDK reports them
};

/// What the game uses of the primary advertising SDK.
class PrimaryAdsSdk {
 public:
  virtual ~PrimaryAdsSdk() = default;
  virtual void SetAgeRestrictedUser(bool restricted) = 0;
  virtual std::shared_ptr<PrimaryInterstitial> CreateInterstitial(const std::string& unitId) = 0;
  virtual std::shared_ptr<PrimaryRewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
  virtual PrimaryAdRequest BuildRequest() { return {}; }

  /// The SDK this build talks to, or null before it is up.
  static PrimaryAdsSdk* Current() { return CurrentSdk<PrimaryAdsSdk>::Get(); }
  static void SetCurrent(PrimaryAdsSdk* sdk) { CurrentSdk<PrimaryAdsSdk>::Set(sdk); }
};

}  // namespace game
