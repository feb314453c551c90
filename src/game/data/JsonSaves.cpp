/*
 * Converts the save record to and from JSON: as a tree, as text written directly, and back from a
 * parsed tree. The three functions must agree on the key names, and the two writers on their order
 * as well.
 */
#include "game/data/JsonSaves.h"

#include "game/data/DataSaverJsonWriter.h"
#include "game/data/RecordJson.h"

namespace game {

void to_json(nlohmann::ordered_json& json, const JsonSaves& saves) {
  // An ordered object keeps insertion order, so the order of these assignments is the order of the
  // keys.
  json = nlohmann::ordered_json::object();
  json["isFirstSession"] = saves.isFirstSession;
  json["language"] = saves.language;
  json["hasLoad"] = saves.hasLoad;
  json["score"] = saves.score;
  json["achievementsSaves"] = saves.achievementsSaves;
  json["openedMenuObjects"] = saves.openedMenuObjects;
}

void WriteRecord(SaveJsonWriter& out, const JsonSaves& saves) {
  out.BeginObject();
  out.Field("isFirstSession", saves.isFirstSession);
  out.Field("language", saves.language);
  out.Field("hasLoad", saves.hasLoad);
  out.Field("score", saves.score);
  out.Key("achievementsSaves");
  out.BeginArray();
  // The writer itself puts commas and indentation between elements; an empty list comes out as [].
  for (const AchievementSave& save : saves.achievementsSaves) WriteRecord(out, save);
  out.EndArray();
  out.Key("openedMenuObjects");
  out.BeginArray();
  for (const std::string& id : saves.openedMenuObjects) out.Value(id);
  out.EndArray();
  out.EndObject();
}

void from_json(const nlohmann::ordered_json& json, JsonSaves& saves) {
  // Refuses a file whose top level is, say, [] or null before any key is looked up.
  if (!json.is_object()) throw RecordError("the save record must be an object");
  record_json::Read(json, "isFirstSession", saves.isFirstSession);
  record_json::Read(json, "language", saves.language);
  record_json::Read(json, "hasLoad", saves.hasLoad);
  record_json::Read(json, "score", saves.score);
  record_json::ReadRecords(json, "achievementsSaves", saves.achievementsSaves);
  record_json::Read(json, "openedMenuObjects", saves.openedMenuObjects);
}

}  // namespace game
