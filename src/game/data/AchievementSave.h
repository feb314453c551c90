#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class SaveJsonWriter;

/// The progress of one achievement, kept in the save file inside JsonSaves. The achievements
/// controller reads and replaces the list through DataManager::AchievementsSaves and keeps no copy.
struct AchievementSave {
  std::string achievementID;
  std::int32_t currentPointProgress = 0;
  /// Once true it never returns to false.
  bool opened = false;

  bool operator==(const AchievementSave&) const = default;
};

/// Keys in field order: "achievementID", "currentPointProgress", "opened".
void to_json(nlohmann::ordered_json& json, const AchievementSave& save);
/// Throws RecordError for a value of the wrong type; absent keys keep their defaults.
void from_json(const nlohmann::ordered_json& json, AchievementSave& save);
/// The same JSON as to_json, written in one pass (a save writes 200 of these).
void WriteRecord(SaveJsonWriter& out, const AchievementSave& save);

}  // namespace game
