#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/AchievementSave.h"
#include "game/data/SavedRecord.h"

namespace game {

/// The player's whole progress as saved by DataManager under the name "AndroidJsonSaves". The first
/// three fields are written with their defaults and never read back: the first-start flag and the
/// language live in the preference store instead, and the keys stay for files of older versions.
struct JsonSaves {
  bool isFirstSession = true;
  std::string language = "en";
  bool hasLoad = false;
  std::int32_t score = 0;
  std::vector<AchievementSave> achievementsSaves;
  std::vector<std::string> openedMenuObjects;

  bool operator==(const JsonSaves&) const = default;

  /// The saved keys, in file order (see SavedRecord). Absent keys keep their defaults, so both
  /// lists exist after reading.
  template <class Self, class F>
  static void Keys(Self& self, F&& f) {
    f("isFirstSession", self.isFirstSession)("language", self.language)("hasLoad", self.hasLoad)("score", self.score)(
        "achievementsSaves", self.achievementsSaves)("openedMenuObjects", self.openedMenuObjects);
  }
  void Reflect(engine::Fields& f) { Keys(*this, f); }
};

}  // namespace game
