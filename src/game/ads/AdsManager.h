#pragma once

#include <optional>
#include <string>

#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/ads/AdFairness.h"

namespace game {

/// The one entry point through which the game asks for advertisements: full-screen ones after
/// scene switches, rewarded ones when the player asks for a reward, and the pause around them.
/// It knows no SDK: it hands full-screen requests to InterstitialAdProvider and rewarded ones to
/// RewardedAdProvider.
///
/// Lifetime: the first facade to awake becomes Instance() and survives every scene load; a copy
/// that comes with a reloaded scene removes its own object.
///
/// Pauses are counted: the game stops (time scale 0, sound paused) at the first PauseGameAd(true)
/// and goes on only when every pause has been ended, with the time scale, fixed step and sound
/// pause that were in force before the first, so slow motion stays slow motion; a slow-motion
/// switch meanwhile takes effect when the game goes on (HoldGameSpeed).
class AdsManager : public engine::Behaviour {
  TUMBLE_COMPONENT(AdsManager)

 public:
  static AdsManager* Instance();

  /// Raised around advertisements: a full-screen one appearing and going, a rewarded one
  /// appearing, and a rewarded one that granted its reward (with the reward id).
  static inline engine::ClassWide<engine::Event<>> FullScreenAdStartEvent;
  static inline engine::ClassWide<engine::Event<>> FullScreenAdCloseEvent;
  static inline engine::ClassWide<engine::Event<const std::string&>> RewardAdStartEvent;
  static inline engine::ClassWide<engine::Event<const std::string&>> RewardAdCloseEvent;

  /// Asks the interstitial adapter to show its advertisement (or to load one, if it has none yet).
  void ShowFullScreenAd();
  /// Asks the rewarded adapter for an advertisement paying the reward `id` names. Other ids are
  /// logged and ignored.
  void ShowRewardAd(const std::string& id);
  /// Stops (true) or lets go on (false) the game around an advertisement. Counted; a false with no
  /// pause held does nothing.
  static void PauseGameAd(bool pause);
  static int pauseCount();

  /// Whether a full-screen advertisement that fell due at a scene switch may be shown now
  /// (AdFairness over the settings in force).
  FullScreenVerdict JudgeFullScreenAd() const;
  /// The figure tumbles or a ball flies in the active scene.
  static bool PlayInMotion();

  static void FullScreenAdStart();
  static void FullScreenAdClose();
  static void RewardAdStart(const std::string& id);
  static void RewardAdClose(const std::string& id);

  void Awake() override;
  void OnDestroy() override;

 private:
  bool _firstSession = true;
  double _sessionStartedAt = 0.0;
  std::optional<double> _lastFullScreenAt;
};

}  // namespace game
