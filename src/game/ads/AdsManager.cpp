/*
 * Passes advertisement requests to the adapters, judges whether a full-screen one that is due may
 * appear, and stops the game around it. ShowFullScreenAd does not consult JudgeFullScreenAd, so
 * asking first is up to the caller. The session's data belongs to the live instance, while the
 * pause count is class-wide and works without one.
 */
#include "game/ads/AdsManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SingleInstance.h"
#include "engine/platform/PreferenceStore.h"
#include "game/GameSpeed.h"
#include "game/ads/InterstitialAdProvider.h"
#include "game/ads/RewardType.h"
#include "game/ads/RewardedAdProvider.h"
#include "game/data/PreferenceKeys.h"
#include "game/gameplay/BallLogic.h"
#include "game/gameplay/PlayerLogic.h"

namespace game {
namespace {
engine::SingleInstance<AdsManager, engine::kFirstWinsAndSurvivesLoads> g_instance;

// Counted for the whole run, whichever facade object is live: adapters pause and resume through
// the class.
struct Pauses {
  int held = 0;
  bool soundPausedBefore = false;
};
engine::ClassWide<Pauses> g_pauses;
}  // namespace

AdsManager* AdsManager::Instance() { return g_instance.get(); }

void AdsManager::Awake() {
  // A copy that loses the claim leaves before it touches the stored flag or starts a session
  // clock.
  if (!g_instance.Claim(*this)) return;
  engine::PreferenceStore& store = engine::PreferenceStore::Shared();
  _firstSession = store.GetInt(preference_keys::kAdsSessionSeen, 0) == 0;
  // Marked as seen at the start, so a first session that is cut short still counts. _firstSession
  // keeps the answer for this run.
  if (_firstSession) store.SetInt(preference_keys::kAdsSessionSeen, 1);
  _sessionStartedAt = engine::Engine::Get().time().unscaledTime();
}

void AdsManager::OnDestroy() { g_instance.Release(*this); }

void AdsManager::ShowFullScreenAd() {
  InterstitialAdProvider* provider = InterstitialAdProvider::Instance();
  if (!provider) return;
  // Stamped only when the provider reports true; a request that showed nothing leaves the wait
  // between advertisements as it was.
  if (provider->ShowInterstitial()) _lastFullScreenAt = engine::Engine::Get().time().unscaledTime();
}

void AdsManager::ShowRewardAd(const std::string& id) {
  engine::Log::Info("Id " + id);
  const std::optional<RewardType> reward = RewardTypeForId(id);
  if (!reward) return;
  if (RewardedAdProvider* provider = RewardedAdProvider::Instance()) provider->LoadAndShow(*reward);
}

int AdsManager::pauseCount() { return g_pauses.held; }

void AdsManager::PauseGameAd(bool pause) {
  if (pause) {
    // Only the step from 0 to 1 saves the sound state. A nested pause would save the
    // advertisement's own silence, and the sound would stay off after the last end.
    if (g_pauses.held++ == 0) {
      g_pauses.soundPausedBefore = engine::AudioListener::pause();
      HoldGameSpeed();
    }
    engine::AudioListener::SetPause(true);
    return;
  }
  // An end without its pause (a callback that came twice) must not resume a pause held by another
  // advertisement.
  if (g_pauses.held == 0) return;
  // With two pauses held, the first end goes from 2 to 1 and returns here; the second reaches 0
  // and restores speed and sound.
  if (--g_pauses.held > 0) return;
  ReleaseGameSpeed();
  engine::AudioListener::SetPause(g_pauses.soundPausedBefore);
}

bool AdsManager::PlayInMotion() {
  const engine::Scene& scene = engine::Engine::Get().scenes().active();
  for (const PlayerLogic* figure : scene.FindObjectsOfType<PlayerLogic>()) {
    if (figure->isHit() && !figure->gameObject().destroying()) return true;
  }
  for (const BallLogic* ball : scene.FindObjectsOfType<BallLogic>()) {
    if (!ball->destroyed() && !ball->gameObject().destroying()) return true;
  }
  return false;
}

FullScreenVerdict AdsManager::JudgeFullScreenAd() const {
  const double now = engine::Engine::Get().time().unscaledTime();
  FairnessInputs inputs;
  inputs.firstSession = _firstSession;
  inputs.sessionSeconds = now - _sessionStartedAt;
  // Stays empty until something has been shown, which makes Judge pass over the spacing rule.
  if (_lastFullScreenAt) inputs.secondsSinceLastFullScreen = now - *_lastFullScreenAt;
  inputs.playInMotion = PlayInMotion();
  const FullScreenVerdict verdict = AdFairness::Judge(AdsSettings::Current(), inputs);
  if (verdict != FullScreenVerdict::Show)
    engine::Log::Info("Full-screen advertisement due: " + std::string(VerdictName(verdict)));
  return verdict;
}

void AdsManager::FullScreenAdStart() { FullScreenAdStartEvent.Raise(); }
void AdsManager::FullScreenAdClose() { FullScreenAdCloseEvent.Raise(); }
void AdsManager::RewardAdStart(const std::string& id) { RewardAdStartEvent.Raise(id); }
void AdsManager::RewardAdClose(const std::string& id) { RewardAdCloseEvent.Raise(id); }

}  // namespace game
