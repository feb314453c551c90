#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/ads/SecondaryAdsSdk.h"

namespace game {

/// Starts the secondary advertising SDK when it is created, with the game id of the platform the
/// game runs on and the test-mode flag from the advertisement settings.
class AdsInitializer : public engine::Behaviour, public SecondaryInitListener {
  TUMBLE_COMPONENT(AdsInitializer)

 public:
  void InitializeAds();
  const std::string& gameId() const { return _gameId; }

  void Awake() override { InitializeAds(); }

  void OnInitializationComplete() override;
  void OnInitializationFailed(SecondaryInitError error, const std::string& message) override;

 private:
  std::string _gameId;
};

}  // namespace game
