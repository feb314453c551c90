/*
 * Runs one house advertisement from Begin to Close. Begin fixes the end time, Update compares it
 * with the unscaled clock every frame, and Close hides the object and reports whether the
 * countdown had ended. Two flags, _watched and _closed, keep the reward and the closing to one
 * call each.
 */
#include "game/ads/HouseAdLogic.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "game/localization/StringTable.h"

namespace game {
namespace {
double Now() { return engine::Engine::Get().time().unscaledTime(); }
}  // namespace

void HouseAdLogic::Begin(bool rewarded, double seconds, Promotion promotion, std::function<void()> onReward,
                         std::function<void(bool)> onClosed) {
  _rewarded = rewarded;
  _watched = false;
  _closed = false;
  _endsAt = Now() + seconds;
  _onReward = std::move(onReward);
  _onClosed = std::move(onClosed);
  if (caption) caption->text = promotion.caption;
  if (picture && promotion.picture) picture->sprite = promotion.picture;
  ShowCountdown();
}

int HouseAdLogic::secondsLeft() const {
  const double left = _endsAt - Now();
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only at the end.
  return left <= 0.0 ? 0 : static_cast<int>(std::ceil(left));
}

void HouseAdLogic::ShowCountdown() {
  if (!countdown) return;
  if (_watched) {
    countdown->text = Tr("ads.rewardEarned");
    return;
  }
  const std::string seconds = std::to_string(secondsLeft());
  countdown->text = TrFormat(_rewarded ? "ads.rewardIn" : "ads.closeIn", {{"seconds", seconds}});
}

void HouseAdLogic::Update() {
  if (_closed) return;
  const double now = Now();
  if (!_watched && now >= _endsAt) {
    // Set before the callback, so a Close from inside it already reports the advertisement as
    // watched.
    _watched = true;
    if (!_rewarded) {
      Close();
      return;
    }
    if (_onReward) _onReward();
  }
  // Five seconds begun at 100 pay at 105 and close at 106.5.
  if (_watched && _rewarded && now >= _endsAt + kEarnedSeconds) {
    Close();
    return;
  }
  ShowCountdown();
}

void HouseAdLogic::Close() {
  if (_closed) return;
  _closed = true;
  // Gone from this frame's picture on: the game is uncovered the moment the player asks.
  gameObject().SetActive(false);
  engine::Destroy(&gameObject());
  if (_onClosed) _onClosed(_watched);
}

void HouseAdLogic::ReflectOperations(engine::Operations& ops) { ops("Close", &HouseAdLogic::Close); }

}  // namespace game
