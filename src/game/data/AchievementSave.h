#pragma once

#include <cstdint>
#include <string>

#include "game/data/SavedRecord.h"

namespace game {

/// The progress of one achievement, kept in the save file inside JsonSaves. The achievements
/// controller reads and replaces the list through DataManager::AchievementsSaves and keeps no copy.
struct AchievementSave {
  std::string achievementID;
  std::int32_t currentPointProgress = 0;
  /// Once true it never returns to false.
  bool opened = false;

  bool operator==(const AchievementSave&) const = default;

  /// The saved keys, in file order (see SavedRecord).
  template <class Self, class F>
  static void Keys(Self& self, F&& f) {
    f("achievementID", self.achievementID)("currentPointProgress", self.currentPointProgress)("opened", self.opened);
  }
  void Reflect(engine::Fields& f) { Keys(*this, f); }
};

}  // namespace game
