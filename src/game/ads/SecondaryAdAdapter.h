#pragma once

#include <string>

#include "engine/core/SingleInstance.h"
#include "game/ads/SecondaryAdUnits.h"

namespace game {

/// What the secondary SDK's unit components share beyond their units: each exists once, as a
/// single instance that does not keep its object across scene loads itself (the first wins; a
/// duplicate removes its own object and loads nothing); the instance loads its units
/// (`Adapter::LoadAd`) when it starts and gives up its claim when it goes.
template <class Adapter>
class SecondaryAdAdapter : public SecondaryAdUnits {
 public:
  static Adapter* Instance() { return s_instance.get(); }

  /// The unit shown, for the platform the game runs on.
  const std::string& adUnitId() const { return _adUnitId; }

  void Start() override {
    if (Instance() == this) Self().LoadAd();
  }
  void OnDestroy() override {
    SecondaryAdUnits::OnDestroy();
    s_instance.Release(Self());
  }

 protected:
  /// From Awake: true when this one is the instance; a duplicate's object is on its way out.
  bool Claim() { return s_instance.Claim(Self()); }

  std::string _adUnitId;

 private:
  Adapter& Self() { return static_cast<Adapter&>(*this); }

  // An adapter lives as long as the object that holds it.
  static inline engine::SingleInstance<Adapter, engine::kFirstWins> s_instance;
};

}  // namespace game
