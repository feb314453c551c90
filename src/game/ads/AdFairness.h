#pragma once

#include <optional>
#include <string_view>

#include "game/ads/AdsSettings.h"

namespace game {

/// What the game knows when a full-screen advertisement falls due at the end of a scene switch.
struct FairnessInputs {
  /// This is the first session on the device.
  bool firstSession = true;
  /// Seconds of unscaled time since the session began.
  double sessionSeconds = 0.0;
  /// Seconds of unscaled time since the last full-screen advertisement was shown; none before the
  /// first.
  std::optional<double> secondsSinceLastFullScreen;
  /// The figure tumbles or a ball flies.
  bool playInMotion = false;
};

/// The answer: show it now; keep it due until the next switch; or let it go.
enum class FullScreenVerdict { Show, WaitForNextSwitch, Skip };
std::string_view VerdictName(FullScreenVerdict verdict);

/// The rules that keep full-screen advertisements fair: never over play in motion (the
/// advertisement waits for a calmer switch), none in the first session's quiet period, and a
/// breathing space between two. Rewarded advertisements are the player's own request and are not
/// judged here.
class AdFairness {
 public:
  static FullScreenVerdict Judge(const AdsSettings& settings, const FairnessInputs& inputs);
};

}  // namespace game
