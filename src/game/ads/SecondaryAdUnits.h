#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/LoadRetry.h"
#include "game/ads/SecondaryAdsSdk.h"

namespace game {

/// What the secondary SDK's unit components share: loading their units, trying a failed unit
/// again after a growing delay (LoadRetry), and holding the game's pause from the moment a show is
/// asked for until its end is reported, one resume for each pause.
class SecondaryAdUnits : public engine::Behaviour, public SecondaryLoadListener, public SecondaryShowListener {
 public:
  void Update() override;
  void OnDestroy() override;

  void OnShowStart(const std::string&) override {}
  void OnShowClick(const std::string&) override {}

  /// Shows running (each holding a pause).
  int showsHeld() const { return _showsHeld; }
  const LoadRetry* retryOf(const std::string& unitId) const;

 protected:
  void LoadUnit(const std::string& unitId);
  /// Pauses the game, then asks the SDK to show `unitId`.
  void ShowUnit(const std::string& unitId);
  /// A show has ended: the game goes on if this component's shows held it.
  void EndShow();
  void LoadSucceeded(const std::string& unitId);
  void LoadFailed(const std::string& unitId);

 private:
  std::map<std::string, LoadRetry> _retries;
  int _showsHeld = 0;
};

}  // namespace game
