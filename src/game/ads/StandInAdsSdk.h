#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/ads/HouseAdLogic.h"
#include "game/ads/PrimaryAdsSdk.h"
#include "game/ads/SecondaryAdsSdk.h"

namespace game {

/// The advertising SDKs this build ships: both the primary and the secondary SDK's operations,
/// served with house advertisements for the game's own levels and skins (`houseAd`, shown as a
/// child of this object, above every interface but the loading screen).
///
/// A load takes `loadSeconds` of unscaled time and fails when the settings, the command line
/// (`--ads-fail`) or a script (`ads fail`) say so. Every event and callback is queued and delivered
/// in this component's Update of a later frame, never inside the call that caused it: the game's
/// handlers change the time scale, the audio pause and scene objects.
///
/// One advertisement is on screen at a time; a second show fails with "already showing".
class StandInAdsSdk : public engine::Behaviour, public PrimaryAdsSdk, public SecondaryAdsSdk {
  TUMBLE_COMPONENT(StandInAdsSdk)

 public:
  engine::Asset<engine::Template> houseAd;

  void Reflect(engine::Fields& f) override { f("houseAd", houseAd); }

  /// Forces every load to fail (true), to succeed (false), or leaves it to the settings (none).
  static void SetFailing(std::optional<bool> failing);
  static bool Failing();

  /// What is on screen, for the state file.
  struct Showing {
    std::string sdk;   // "primary" or "secondary"
    std::string kind;  // "interstitial" or "rewarded"
    std::string unit;
    int secondsLeft = 0;
  };
  std::optional<Showing> showing() const;
  HouseAdLogic* houseAdOnScreen() const { return _onScreen.get(); }

  static StandInAdsSdk* Instance();

  // PrimaryAdsSdk
  void SetAgeRestrictedUser(bool restricted) override { _ageRestricted = restricted; }
  std::shared_ptr<PrimaryInterstitial> CreateInterstitial(const std::string& unitId) override;
  std::shared_ptr<PrimaryRewardedAd> CreateRewardedAd(const std::string& unitId) override;
  bool ageRestrictedUser() const { return _ageRestricted; }

  // SecondaryAdsSdk
  void Initialize(const std::string& gameId, bool testMode, SecondaryInitListener* listener) override;
  void Load(const std::string& unitId, SecondaryLoadListener* listener) override;
  void Show(const std::string& unitId, SecondaryShowListener* listener) override;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Used by the primary SDK's advertisement objects.
  void Later(std::function<void()> deliver);
  void After(double seconds, std::function<void()> deliver);
  /// Puts a house advertisement on screen; false (and nothing shown) when one is there already or
  /// the template is missing.
  bool PutOnScreen(Showing what, bool rewarded, std::function<void()> onReward, std::function<void(bool)> onClosed);

 private:
  struct Pending {
    std::int64_t queuedInFrame;
    double dueAt;
    std::function<void()> deliver;
  };
  /// A listener that is a component is called only while its object lives.
  template <class L>
  std::function<bool()> Alive(L* listener);
  HouseAdLogic::Promotion NextPromotion();

  std::vector<Pending> _pending;
  engine::Ref<HouseAdLogic> _onScreen;
  std::optional<Showing> _showing;
  bool _ageRestricted = false;
  bool _initialized = false;
  std::set<std::string> _loadedUnits;  // the secondary SDK's
};

}  // namespace game
