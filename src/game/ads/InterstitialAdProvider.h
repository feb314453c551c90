#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/LoadRetry.h"
#include "game/ads/PrimaryAdListener.h"
#include "game/ads/PrimaryAdProvider.h"
#include "game/ads/PrimaryAdsSdk.h"

namespace game {

/// Keeps one full-screen advertisement of the primary SDK loaded and shows it when the facade
/// asks. The game is paused from the moment it is asked to show until the advertisement goes (or
/// fails to show), and while the player has left the game through it. A failed load is tried again
/// after a growing delay (LoadRetry).
///
/// A single instance that does not keep its object across scene loads itself: it lives on the
/// facade's persistent object. A duplicate removes its own object.
class InterstitialAdProvider : public PrimaryAdProvider {
  TUMBLE_COMPONENT(InterstitialAdProvider)

 public:
  static InterstitialAdProvider* Instance();
  /// The ad unit, from the settings.
  static std::string InterstitialBlockID();

  /// Shows the loaded advertisement and answers true; without one it starts loading again and
  /// answers false (nothing is shown for this request).
  bool ShowInterstitial();
  void LoadInterstitial();

  PrimaryInterstitial* interstitial() const { return _interstitial.get(); }
  const LoadRetry& retry() const { return _retry; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void HandleLoaded(PrimaryAdObject& ad) override;
  void HandleFailedToLoad(PrimaryAdObject& ad, const std::string& message) override;
  void HandleShown(PrimaryAdObject& ad) override;
  void HandleDismissed(PrimaryAdObject& ad) override;
  void HandleImpression(PrimaryAdObject& ad) override;
  void HandleFailedToShow(PrimaryAdObject& ad, const std::string& message) override;

 private:
  void EndShow();
  void Drop(const std::shared_ptr<PrimaryInterstitial>& ad);

  std::shared_ptr<PrimaryInterstitial> _interstitial;
  /// The one on screen, kept (and listened to) until it goes, though loads after it replace
  /// `_interstitial`.
  std::shared_ptr<PrimaryInterstitial> _onScreen;
  bool _showPauseHeld = false;
  bool _isInstance = false;
  LoadRetry _retry;
};

}  // namespace game
