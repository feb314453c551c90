#pragma once

#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/achievements/AchievementSO.h"

namespace game {

/// The unlock pop-up: every achievement that opens is queued and shown in turn by the Animator's
/// trigger "Open"; the end of that animation calls `EndAnimation`, which shows the next one.
///
/// It runs on unscaled time, animation and all, so a pop-up lasts as long in slow motion and under
/// an advertisement's pause (time scale 0) as at full speed. An end event that never arrives (a
/// broken clip, an animator switched off) does not hold the queue for ever: after `endTimeout`
/// seconds of unscaled time the pop-up ends anyway, with one warning.
///
/// Lives with the achievements controller (a child of its object), so it survives scene loads.
class AchievementsShowOpenLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(AchievementsShowOpenLogic)

 public:
  // --- designer settings
  engine::Ref<engine::Text> nameAchievementText;
  /// Shows the achievement's picture; an achievement without one keeps the picture the image had.
  engine::Ref<engine::Image> imageAchievement;
  /// Seconds of unscaled time after which a pop-up whose end event did not come is ended.
  float endTimeout = 5.0f;

  void Reflect(engine::Fields& f) override;

  /// Queues a pop-up for `achievementSO` (a copy is kept: the queue never points into data that
  /// may be unloaded meanwhile).
  void ShowOpenAchievement(const AchievementSO& achievementSO);
  /// The pop-up on screen has finished: the next queued one follows at once. Nothing when the
  /// queue is empty.
  void EndAnimation();

  bool animated() const { return _animated; }
  /// Oldest first; while animated() the first entry is the one on screen.
  const std::vector<AchievementSO>& queue() const { return _queueAchievement; }

  void Awake() override;
  void Update() override;
  void ReflectOperations(engine::Operations& ops) override;

 private:
  void TryPlay();

  engine::Ref<engine::Animator> _animator;
  bool _animated = false;
  std::vector<AchievementSO> _queueAchievement;
  engine::Asset<engine::Sprite> _defaultPicture;
  double _playStartedAt = 0.0;  // unscaled time
};

}  // namespace game
