/*
 * Converts an achievement record to and from JSON, with two writers: one builds a JSON tree, the
 * other streams into a SaveJsonWriter. Both emit the same three keys in the same order, so a key
 * added to one belongs in the other and in the reader.
 */
#include "game/data/AchievementSave.h"

#include "game/data/DataSaverJsonWriter.h"
#include "game/data/RecordJson.h"

namespace game {

void to_json(nlohmann::ordered_json& json, const AchievementSave& save) {
  json = nlohmann::ordered_json::object();
  json["achievementID"] = save.achievementID;
  json["currentPointProgress"] = save.currentPointProgress;
  json["opened"] = save.opened;
}

void WriteRecord(SaveJsonWriter& out, const AchievementSave& save) {
  out.BeginObject();
  out.Field("achievementID", save.achievementID);
  out.Field("currentPointProgress", save.currentPointProgress);
  out.Field("opened", save.opened);
  out.EndObject();
}

void from_json(const nlohmann::ordered_json& json, AchievementSave& save) {
  // Rejects arrays, numbers and null before any key is looked up, leaving the record untouched.
  if (!json.is_object()) throw RecordError("an achievement record must be an object");
  record_json::Read(json, "achievementID", save.achievementID);
  record_json::Read(json, "currentPointProgress", save.currentPointProgress);
  record_json::Read(json, "opened", save.opened);
}

}  // namespace game
