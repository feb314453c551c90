#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "game/achievements/AchievementSO.h"
#include "game/achievements/LanguagesAchievementGroup.h"

namespace game {

/// A group of achievements, loaded as a JSON record (RecordAsset.h): designer data, read only.
struct AchievementGroupSO {
  static constexpr const char* kTypeName = "AchievementGroupSO";

  std::string groupID;
  LanguagesAchievementGroup languagesAchievementGroup;
  /// In display order.
  std::vector<AchievementSO> achievements;

  void Reflect(engine::Fields& f);
  /// In the current interface language.
  std::string GetName() const;
};

}  // namespace game
