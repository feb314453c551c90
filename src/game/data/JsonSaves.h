#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/AchievementSave.h"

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
};

/// Keys in field order: "isFirstSession", "language", "hasLoad", "score", "achievementsSaves",
/// "openedMenuObjects".
void to_json(nlohmann::ordered_json& json, const JsonSaves& saves);
/// Throws RecordError for a value of the wrong type. Absent keys keep their defaults, so both
/// lists exist after reading; unknown keys are ignored.
void from_json(const nlohmann::ordered_json& json, JsonSaves& saves);
/// The same JSON as to_json, written in one pass: what a save writes.
void WriteRecord(SaveJsonWriter& out, const JsonSaves& saves);

}  // namespace game
