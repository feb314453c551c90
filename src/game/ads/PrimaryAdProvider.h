#pragma once

#include "engine/core/Component.h"
#include "game/ads/PrimaryAdListener.h"

namespace game {

/// What the primary SDK's adapters share: the game's pause while one of their advertisements has
/// taken the player out of the game (a click opened a store or a browser). The SDK may say either
/// way more than once, so the pause is held once and let go once: on the return, or through
/// ReturnToGame when the adapter goes first.
class PrimaryAdProvider : public engine::Behaviour, public PrimaryAdListener {
 public:
  void HandleReturnedToApplication(PrimaryAdObject& ad) override;
  void HandleLeftApplication(PrimaryAdObject& ad) override;

 protected:
  /// Lets go of the pause if a left application holds it.
  void ReturnToGame();

 private:
  bool _leftApplication = false;
};

}  // namespace game
