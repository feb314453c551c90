/*
 * Ties a button to the advertising facade: a click sends the button's id out, and the outcome
 * comes back as an event, either a reward or a failed load, heard between OnEnable and OnDisable.
 * Both handlers compare the announced id with their own, since it may belong to another button.
 * Awake has to run first, because it copies the id that the click and the handlers use.
 */
#include "game/ads/RewardedAd.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operations.h"
#include "game/achievements/AchievementsLogic.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardedAdProvider.h"
#include "game/gameplay/AchievementReports.h"
#include "game/gameplay/BodyHitSystem.h"
#include "game/hazards/BallsRainLogic.h"

namespace game {

void RewardedAd::Awake() { _AdID = AdIDAndroid; }

void RewardedAd::OnEnable() {
  // Keeps a repeated enable from adding the handlers a second time; OnDisable mirrors it, so adds
  // and removes stay paired.
  if (_listening) return;
  AdsManager::RewardAdCloseEvent.Add(this, &RewardedAd::Reward);
  RewardedAdProvider::RewardUnavailableEvent.Add(this, &RewardedAd::Unavailable);
  _listening = true;
}

void RewardedAd::OnDisable() {
  if (!_listening) return;
  AdsManager::RewardAdCloseEvent.Remove(this, &RewardedAd::Reward);
  RewardedAdProvider::RewardUnavailableEvent.Remove(this, &RewardedAd::Unavailable);
  _listening = false;
}

void RewardedAd::ReflectOperations(engine::Operations& ops) {
  ops("ClickButtonShowAd", &RewardedAd::ClickButtonShowAd);
}

void RewardedAd::ClickButtonShowAd() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardAd(_AdID);
}

void RewardedAd::Unavailable(const std::string& id) {
  if (id != _AdID || !unavailableNotice) return;
  unavailableNotice->SetActive(true);
  // Another failure while the notice is up moves its end later: with 3 seconds, failures at 10.0
  // and 12.0 keep it visible until 15.0, when Update hides it.
  _noticeEndsAt = engine::Engine::Get().time().unscaledTime() + static_cast<double>(noticeSeconds);
}

void RewardedAd::Update() {
  if (unavailableNotice && unavailableNotice->activeSelf() &&
      engine::Engine::Get().time().unscaledTime() >= _noticeEndsAt)
    unavailableNotice->SetActive(false);
}

void RewardedAd::Reward(const std::string& id) {
  // A second announcement of the same id (the other SDK, an older advertisement) finds the button
  // already paid.
  if (id != _AdID || _paid) return;
  // Set before anything is granted, so an announcement raised during the grant finds the button
  // paid. Nothing here clears it again.
  _paid = true;
  // Stays null for a rewardType that matches no case, which skips the achievement point below
  // while the button still hides.
  const char* achievement = nullptr;
  switch (rewardType) {
    case RewardType::BallsRain:
      if (BallsRainLogic* rain = BallsRainLogic::Instance()) rain->StartRain();
      achievement = achievement_reports::kRewardBallsRain;
      break;
    case RewardType::TripleScore:
      if (BodyHitSystem* hits = BodyHitSystem::Instance()) hits->TripleScore();
      achievement = achievement_reports::kRewardTripleScore;
      break;
  }
  if (AchievementsLogic* achievements = AchievementsLogic::Instance(); achievements && achievement) {
    achievements->AddPoint(achievement, 1);
    achievements->TrySave();
  }
  gameObject().SetActive(false);
}

}  // namespace game
