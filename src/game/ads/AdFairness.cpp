#include "game/ads/AdFairness.h"

namespace game {

std::string_view VerdictName(FullScreenVerdict verdict) {
  switch (verdict) {
    case FullScreenVerdict::Show:
      return "show";
    case FullScreenVerdict::WaitForNextSwitch:
      return "wait for the next switch";
    case FullScreenVerdict::Skip:
      return "skip";
  }
  return "?";
}

FullScreenVerdict AdFairness::Judge(const AdsSettings& settings, const FairnessInputs& inputs) {
  // Motion first: a throw in flight is the worst moment, whatever the clocks say, and the player
  // owes this advertisement nothing more than a later switch.
  if (inputs.playInMotion) return FullScreenVerdict::WaitForNextSwitch;
  if (inputs.firstSession && inputs.sessionSeconds < static_cast<double>(settings.firstSessionQuietSeconds))
    return FullScreenVerdict::Skip;
  if (inputs.secondsSinceLastFullScreen &&
      *inputs.secondsSinceLastFullScreen < static_cast<double>(settings.secondsBetweenFullScreenAds))
    return FullScreenVerdict::Skip;
  return FullScreenVerdict::Show;
}

}  // namespace game
