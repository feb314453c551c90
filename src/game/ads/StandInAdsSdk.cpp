/*
 * Serves the primary and the secondary SDK's operations with one shared house advertisement. Later
 * and After put callbacks from both sides into a single queue, and Update delivers them in a later
 * frame once they are due. Shows from both sides meet in PutOnScreen, which allows one at a time
 * and hands the reward and close callbacks to the HouseAdLogic it creates. The object that wins
 * the claim in Awake becomes current for both SDKs until its OnDestroy.
 */
#include "game/ads/StandInAdsSdk.h"

#include <algorithm>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "game/ads/AdsSettings.h"
#include "game/data/DataManager.h"
#include "game/localization/StringTable.h"
#include "game/menu/MainMenuObjectHelper.h"

namespace game {
namespace {

engine::SingleInstance<StandInAdsSdk, engine::kFirstWinsAndSurvivesLoads> g_instance;

// Kept for the run rather than per object: the failing switch comes from the program's options
// before the SDK object exists, and house promotions take turns across scene loads.
struct RunState {
  // Empty means no override, so Failing falls back to the settings; a forced false wins over a
  // setting that fails loads.
  std::optional<bool> forcedFailing;
  unsigned promotionTurn = 0;
};
engine::ClassWide<RunState> g_run;

double Now() { return engine::Engine::Get().time().unscaledTime(); }

/// A primary SDK advertisement served from the house: made for one unit, loaded once, shown once.
template <class Base>
class StandInAd : public Base, public std::enable_shared_from_this<StandInAd<Base>> {
 public:
  StandInAd(StandInAdsSdk& sdk, std::string unitId, bool isRewarded)
      : _sdk(&sdk), _unitId(std::move(unitId)), _rewarded(isRewarded) {}

  void Load(const PrimaryAdRequest&) override {
    StandInAdsSdk* sdk = _sdk.get();
    // A second Load reports a failure but leaves the state alone, so an advertisement that has
    // loaded can still be shown.
    if (!sdk || _state != State::Fresh) {
      Deliver([](StandInAd& ad) { ad.failedToLoad.Raise("This advertisement was loaded before"); });
      return;
    }
    _state = State::Loading;
    // The queued callback shares ownership, so the advertisement lives until its load ends even if
    // the caller drops it.
    auto self = this->shared_from_this();
    // Whether there is an advertisement to give is known when the load ends, as with a network
    // that comes back.
    sdk->After(static_cast<double>(AdsSettings::Current().loadSeconds), [self] {
      if (self->_state != State::Loading) return;  // destroyed meanwhile
      if (StandInAdsSdk::Failing()) {
        self->_state = State::Failed;
        self->failedToLoad.Raise("No advertisement to give (the stand-in is set to fail)");
      } else {
        self->_state = State::Loaded;
        self->loaded.Raise();
      }
    });
  }

  bool IsLoaded() const override { return _state == State::Loaded; }

  void Show() override {
    StandInAdsSdk* sdk = _sdk.get();
    if (!sdk || _state != State::Loaded) {
      Deliver([](StandInAd& ad) { ad.failedToShow.Raise("The advertisement has not loaded"); });
      return;
    }
    auto self = this->shared_from_this();
    StandInAdsSdk::Showing what{"primary", _rewarded ? "rewarded" : "interstitial", _unitId, 0};
    // Reward and close go back through Deliver, so the game's handlers run from the queue and not
    // inside the view's call. The close callback ignores whether the show was watched, because the
    // reward has its own event.
    const bool onScreen = sdk->PutOnScreen(
        what, _rewarded, [self] { self->Deliver([](StandInAd& ad) { ad.RaiseReward(); }); },
        [self](bool) { self->Deliver([](StandInAd& ad) { ad.dismissed.Raise(); }); });
    if (!onScreen) {
      Deliver([](StandInAd& ad) { ad.failedToShow.Raise("Another advertisement is on screen"); });
      return;
    }
    // Changed only after PutOnScreen accepts, so an advertisement refused because another is on
    // screen stays Loaded and can be shown later.
    _state = State::Shown;
    Deliver([](StandInAd& ad) {
      ad.shown.Raise();
      ad.impression.Raise();
    });
  }

  const std::string& unitId() const override { return _unitId; }

  // Only the state changes: a load still pending then ends without an event, and a later Show
  // reports a failure.
  void DestroyAd() { _state = State::Destroyed; }

 private:
  enum class State { Fresh, Loading, Loaded, Failed, Shown, Destroyed };

  void Deliver(void (*raise)(StandInAd&)) {
    StandInAdsSdk* sdk = _sdk.get();
    // Without the SDK object there is no queue to deliver from, so the event is dropped.
    if (!sdk) return;
    auto self = this->shared_from_this();
    sdk->Later([self, raise] { raise(*self); });
  }
  void RaiseReward() {
    // The compile-time test discards this statement for a base that is not a rewarded
    // advertisement, so such a base need not declare the event.
    if constexpr (std::is_base_of_v<PrimaryRewardedAd, Base>) this->rewarded.Raise(1, "reward");
  }

  // Tested before use, since the game may hold an advertisement longer than the SDK object lives.
  engine::Ref<StandInAdsSdk> _sdk;
  std::string _unitId;
  bool _rewarded;
  State _state = State::Fresh;
};

class StandInInterstitial final : public StandInAd<PrimaryInterstitial> {
 public:
  using StandInAd::StandInAd;
  void Destroy() override { DestroyAd(); }
};

class StandInRewardedAd final : public StandInAd<PrimaryRewardedAd> {
 public:
  using StandInAd::StandInAd;
};

}  // namespace

std::string_view ErrorName(SecondaryInitError error) {
  switch (error) {
    case SecondaryInitError::Internal:
      return "INTERNAL_ERROR";
    case SecondaryInitError::InvalidArgument:
      return "INVALID_ARGUMENT";
  }
  // Reached only by a value outside the enumeration; without a default case, a compiler can warn
  // about an enumerator that has no name here.
  return "UNKNOWN";
}

std::string_view ErrorName(SecondaryLoadError error) {
  switch (error) {
    case SecondaryLoadError::NotInitialized:
      return "NOT_INITIALIZED";
    case SecondaryLoadError::NoFill:
      return "NO_FILL";
    case SecondaryLoadError::Internal:
      return "INTERNAL_ERROR";
    case SecondaryLoadError::InvalidArgument:
      return "INVALID_ARGUMENT";
  }
  return "UNKNOWN";
}

std::string_view ErrorName(SecondaryShowError error) {
  switch (error) {
    case SecondaryShowError::NotInitialized:
      return "NOT_INITIALIZED";
    case SecondaryShowError::NotReady:
      return "NOT_READY";
    case SecondaryShowError::AlreadyShowing:
      return "ALREADY_SHOWING";
    case SecondaryShowError::Internal:
      return "INTERNAL_ERROR";
  }
  return "UNKNOWN";
}

std::string_view CompletionName(SecondaryCompletion state) {
  switch (state) {
    case SecondaryCompletion::Skipped:
      return "SKIPPED";
    case SecondaryCompletion::Completed:
      return "COMPLETED";
    case SecondaryCompletion::Unknown:
      return "UNKNOWN";
  }
  return "UNKNOWN";
}

StandInAdsSdk* StandInAdsSdk::Instance() { return g_instance.get(); }

void StandInAdsSdk::SetFailing(std::optional<bool> failing) { g_run.forcedFailing = failing; }
bool StandInAdsSdk::Failing() { return g_run.forcedFailing.value_or(AdsSettings::Current().failLoads); }

void StandInAdsSdk::Awake() {
  // A duplicate stops here, so the SDK pointers stay with the instance.
  if (!g_instance.Claim(*this)) return;
  PrimaryAdsSdk::SetCurrent(this);
  SecondaryAdsSdk::SetCurrent(this);
}

void StandInAdsSdk::OnDestroy() {
  if (Instance() != this) return;
  // Cleared only while it still points here, so an SDK that was set in its place is kept.
  if (PrimaryAdsSdk::Current() == this) PrimaryAdsSdk::SetCurrent(nullptr);
  if (SecondaryAdsSdk::Current() == this) SecondaryAdsSdk::SetCurrent(nullptr);
  g_instance.Release(*this);
}

// A delay of zero is due at once, but the frame test in Update still holds the callback back until
// a later frame.
void StandInAdsSdk::Later(std::function<void()> deliver) { After(0.0, std::move(deliver)); }

void StandInAdsSdk::After(double seconds, std::function<void()> deliver) {
  // Unscaled time lets a load finish while the game is paused by its time scale. A callback queued
  // in frame 100 at 12.0 s with a delay of 1.5 s runs in the first Update after that frame whose
  // clock reads 13.5 s or more.
  _pending.push_back({engine::Engine::Get().time().frameCount(), Now() + seconds, std::move(deliver)});
}

void StandInAdsSdk::Update() {
  const std::int64_t frame = engine::Engine::Get().time().frameCount();
  const double now = Now();
  // Only what was queued before this frame and is due: a callback that queues another leaves it
  // for a later frame.
  std::vector<Pending> due;
  auto ready = [&](const Pending& p) { return p.queuedInFrame < frame && p.dueAt <= now; };
  // Due entries are copied out and erased before any of them runs, because a callback that calls
  // After grows the queue and would invalidate iterators into it. Both passes use the same frame
  // and time, so they pick the same entries, and queue order is kept.
  std::copy_if(_pending.begin(), _pending.end(), std::back_inserter(due), ready);
  std::erase_if(_pending, ready);
  for (Pending& p : due) {
    engine::Guard([this] { return engine::DescribeCallback(*this, "advertisement callback"); }, p.deliver);
  }
  // The description can outlast its view until this point; showing() tests both, so it is not
  // reported in between.
  if (_showing && !_onScreen) _showing.reset();
}

std::optional<StandInAdsSdk::Showing> StandInAdsSdk::showing() const {
  if (!_showing || !_onScreen) return std::nullopt;
  Showing shown = *_showing;
  // The stored description holds 0 here; the countdown is read from the view at each call.
  shown.secondsLeft = _onScreen->secondsLeft();
  return shown;
}

std::shared_ptr<PrimaryInterstitial> StandInAdsSdk::CreateInterstitial(const std::string& unitId) {
  return std::make_shared<StandInInterstitial>(*this, unitId, false);
}

std::shared_ptr<PrimaryRewardedAd> StandInAdsSdk::CreateRewardedAd(const std::string& unitId) {
  return std::make_shared<StandInRewardedAd>(*this, unitId, true);
}

template <class L>
std::function<bool()> StandInAdsSdk::Alive(L* listener) {
  // The cast finds the component behind a listener interface. A component counts as gone once its
  // object is being destroyed. Any other listener is only tested for null, so it must outlive the
  // callbacks queued for it.
  if (auto* component = dynamic_cast<engine::Component*>(listener)) {
    engine::Ref<engine::Component> ref(component);
    return [ref] { return ref && !ref->gameObject().destroying(); };
  }
  return [listener] { return listener != nullptr; };
}

void StandInAdsSdk::Initialize(const std::string& gameId, bool, SecondaryInitListener* listener) {
  auto alive = Alive(listener);
  if (gameId.empty()) {
    Later([alive, listener] {
      if (alive()) listener->OnInitializationFailed(SecondaryInitError::InvalidArgument, "No game id");
    });
    return;
  }
  // Set at once, although the listener hears of it later, so a Load straight after this call is
  // accepted. An empty id returns earlier and leaves the result of a previous call in force.
  _initialized = true;
  Later([alive, listener] {
    if (alive()) listener->OnInitializationComplete();
  });
}

void StandInAdsSdk::Load(const std::string& unitId, SecondaryLoadListener* listener) {
  auto alive = Alive(listener);
  if (!_initialized) {
    Later([alive, listener, unitId] {
      if (alive()) listener->OnAdFailedToLoad(unitId, SecondaryLoadError::NotInitialized, "The SDK is not initialised");
    });
    return;
  }
  // The queue belongs to this object, so the captured pointer is valid whenever the callback runs.
  After(static_cast<double>(AdsSettings::Current().loadSeconds), [this, alive, listener, unitId] {
    if (Failing()) {
      if (alive()) listener->OnAdFailedToLoad(unitId, SecondaryLoadError::NoFill, "No advertisement to give");
      return;
    }
    // Recorded by unit and not by listener: the unit counts as loaded even if the component that
    // asked for it has gone.
    _loadedUnits.insert(unitId);
    if (alive()) listener->OnAdLoaded(unitId);
  });
}

void StandInAdsSdk::Show(const std::string& unitId, SecondaryShowListener* listener) {
  auto alive = Alive(listener);
  // This lambda runs only within the call and may capture by reference; the queued one inside it
  // copies what it needs.
  auto fail = [&](SecondaryShowError error, const char* message) {
    Later([alive, listener, unitId, error, message] {
      if (alive()) listener->OnShowFailure(unitId, error, message);
    });
  };
  if (!_initialized) return fail(SecondaryShowError::NotInitialized, "The SDK is not initialised");
  if (!_loadedUnits.contains(unitId)) return fail(SecondaryShowError::NotReady, "The unit has not loaded");
  // The SDK's units are rewarded or not by their set-up at the SDK's end; the stand-in goes by name.
  const bool rewarded = unitId.find("Rewarded") != std::string::npos;
  // No reward callback is passed, because the secondary SDK tells of a reward only through a
  // Completed show. The name test is case-sensitive: Rewarded_Android counts as rewarded.
  const bool onScreen = PutOnScreen(
      {"secondary", rewarded ? "rewarded" : "interstitial", unitId, 0}, rewarded, nullptr,
      [this, alive, listener, unitId](bool watched) {
        Later([alive, listener, unitId, watched] {
          if (alive())
            listener->OnShowComplete(unitId, watched ? SecondaryCompletion::Completed : SecondaryCompletion::Skipped);
        });
      });
  if (!onScreen) return fail(SecondaryShowError::AlreadyShowing, "Another advertisement is on screen");
  // One load serves one show. It is used up only when the show gets on screen, so a unit refused
  // with AlreadyShowing can be shown later without a new load.
  _loadedUnits.erase(unitId);
  Later([alive, listener, unitId] {
    if (alive()) listener->OnShowStart(unitId);
  });
}

bool StandInAdsSdk::PutOnScreen(Showing what, bool rewarded, std::function<void()> onReward,
                                std::function<void(bool)> onClosed) {
  if (_onScreen) return false;
  if (!houseAd) {
    engine::Log::Warning("The stand-in advertisements have no house advertisement to show");
    return false;
  }
  engine::GameObject* shown = engine::Instantiate(*houseAd, &transform());
  HouseAdLogic* view = shown ? shown->GetComponent<HouseAdLogic>() : nullptr;
  if (!view) {
    engine::Log::Warning("The house advertisement " + houseAd.name + " has no HouseAdLogic");
    // Without a HouseAdLogic nothing would track or close this object, so it is removed again.
    if (shown) engine::Destroy(shown);
    return false;
  }
  // Set before Begin, so a show requested from within it finds the screen taken.
  _onScreen = view;
  _showing = std::move(what);
  view->Begin(rewarded, static_cast<double>(AdsSettings::Current().countdownSeconds), NextPromotion(),
              std::move(onReward), std::move(onClosed));
  return true;
}

HouseAdLogic::Promotion StandInAdsSdk::NextPromotion() {
  const DataManager* data = DataManager::Instance();
  if (!data) return {};
  // Levels and skins take turns; among them the house promotes what the player has not opened yet,
  // and once everything is open, everything in turn.
  struct Candidate {
    // Points into the level's or skin's own data, which must stay in place until the name is read
    // below.
    const std::string* objectID;
    engine::Asset<engine::Sprite> sprite;
    bool level;
  };
  std::vector<Candidate> candidates;
  for (const auto& level : data->LevelsSO()) {
    if (level) candidates.push_back({&level->objectID, level->sprite, true});
  }
  for (const auto& skin : data->SkinsSO()) {
    if (skin) candidates.push_back({&skin->objectID, skin->sprite, false});
  }
  if (candidates.empty()) return {};
  const auto& opened = data->OpenedMenuObjects();
  std::vector<Candidate> closed;
  for (const Candidate& c : candidates) {
    if (std::find(opened.begin(), opened.end(), *c.objectID) == opened.end()) closed.push_back(c);
  }
  const std::vector<Candidate>& pool = closed.empty() ? candidates : closed;
  // The pool is not empty here, so the division is valid. Levels stand before skins: with two
  // levels and one skin, turns 0 to 3 give level, level, skin, first level. The counter runs on
  // when the pool changes size, so the next pick may skip or repeat an entry.
  const Candidate& chosen = pool[g_run.promotionTurn++ % pool.size()];
  const std::string name = MainMenuObjectHelper::DisplayName(*chosen.objectID);
  return {TrFormat(chosen.level ? "ads.houseLevel" : "ads.houseSkin", {{"name", name}}), chosen.sprite};
}

}  // namespace game
