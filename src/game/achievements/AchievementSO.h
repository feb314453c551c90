#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/ui/Sprite.h"
#include "game/achievements/LanguagesAchievement.h"

namespace game {

/// One achievement of a group: designer data, read only.
struct AchievementSO {
  /// Compared exactly; expected unique across all groups (lookups take the first match).
  std::string achievementID;
  /// The progress points at which it opens.
  std::int32_t pointToOpen = 1;
  engine::Asset<engine::Sprite> spriteAchievement;
  /// The objectID of the menu object opening grants; empty for none.
  std::string rewardID;
  LanguagesAchievement languagesAchievement;

  void Reflect(engine::Fields& f);
  /// In the current interface language.
  std::string GetName() const;
  std::string GetDescription() const;
};

}  // namespace game
