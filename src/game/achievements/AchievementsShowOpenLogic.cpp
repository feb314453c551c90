/*
 * Shows queued achievements one at a time: TryPlay starts the front entry when nothing is playing,
 * and EndAnimation drops that entry and calls TryPlay again. The entry stays in the queue while it
 * is on screen. The animation's end event and the timeout in Update both lead to EndAnimation.
 */
#include "game/achievements/AchievementsShowOpenLogic.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/localization/LocalizationText.h"

namespace game {

void AchievementsShowOpenLogic::Reflect(engine::Fields& f) {
  f("nameAchievementText", nameAchievementText)("imageAchievement", imageAchievement)("endTimeout", endTimeout);
}

void AchievementsShowOpenLogic::Awake() {
  _animator = GetComponent<engine::Animator>();
  // Game time stops under an advertisement and crawls in slow motion; the pop-up must not.
  if (_animator) _animator->unscaledTime = true;
  // Taken before a pop-up changes the sprite; otherwise an achievement without a picture would
  // show the previous one's.
  if (imageAchievement) _defaultPicture = imageAchievement->sprite;
}

void AchievementsShowOpenLogic::ShowOpenAchievement(const AchievementSO& achievementSO) {
  _queueAchievement.push_back(achievementSO);
  TryPlay();
}

void AchievementsShowOpenLogic::TryPlay() {
  if (_queueAchievement.empty() || _animated) return;
  const AchievementSO& first = _queueAchievement.front();
  if (nameAchievementText) ShowLocalized(*nameAchievementText, first.GetName());
  if (imageAchievement) imageAchievement->sprite = first.spriteAchievement ? first.spriteAchievement : _defaultPicture;
  if (_animator) _animator->SetTrigger("Open");
  _animated = true;
  _playStartedAt = engine::Engine::Get().time().unscaledTime();
}

void AchievementsShowOpenLogic::EndAnimation() {
  if (_queueAchievement.empty()) return;
  // Must come before TryPlay, which returns at once while this is set and would leave the next
  // entry waiting.
  _animated = false;
  _queueAchievement.erase(_queueAchievement.begin());
  TryPlay();
}

void AchievementsShowOpenLogic::Update() {
  if (!_animated) return;
  const double elapsed = engine::Engine::Get().time().unscaledTime() - _playStartedAt;
  if (elapsed < static_cast<double>(endTimeout)) return;
  // The front entry exists here, because `_animated` is set only with a filled queue and cleared
  // before the entry is erased.
  engine::Log::Warning("Achievement pop-up ended without its animation event: " +
                       _queueAchievement.front().achievementID);
  // Back to the first state, so a late end event of this showing cannot cut the next one short.
  if (_animator) _animator->SetStateMachine(_animator->stateMachine);
  EndAnimation();
}

void AchievementsShowOpenLogic::ReflectOperations(engine::Operations& ops) {
  ops("EndAnimation", &AchievementsShowOpenLogic::EndAnimation);
}

}  // namespace game
