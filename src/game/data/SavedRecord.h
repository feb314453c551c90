#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Result.h"
#include "game/data/DataSaverJsonWriter.h"

namespace game {

/// A record kept in the save file lists its keys once, in file order, in
/// `template <class Self, class F> static void Keys(Self& self, F&& f)` (`f("score", self.score)…`)
/// and hands that list to Reflect. Reading goes through the engine's fields reader, and both
/// writers below walk the same list, so a key can never be written under one name and read
/// under another.
template <class T>
concept SavedRecord = engine::Reflectable<T> && requires(T& t, engine::Fields& f) {
  T::Keys(t, f);
};

/// Reads a saved record whole, or not at all: a value of the wrong type anywhere (a text for a
/// number, a number beyond 32 bits, a list holding something else) refuses the record with every
/// such error and its JSON path, because the lenient conversions of the JSON library would turn
/// `true` into 1 and 2.5 into 2 without a word. A key that is absent or null keeps the record's
/// default, and keys of other versions are skipped. `name` is what the errors call the file.
template <SavedRecord T>
engine::Result<T> ReadRecord(const nlohmann::json& json, std::string_view name) {
  engine::ReadContext ctx(std::string(name), nullptr);
  ctx.savedRecord = true;
  T record;
  engine::Fields fields;
  record.Reflect(fields);
  if (!engine::ReadFields(fields, json, ctx, "record")) return engine::Error{ctx.ErrorText("; ")};
  return record;
}

inline void WriteValue(SaveJsonWriter& out, bool value) { out.Value(value); }
inline void WriteValue(SaveJsonWriter& out, std::int32_t value) { out.Value(value); }
inline void WriteValue(SaveJsonWriter& out, const std::string& value) { out.Value(value); }
template <class V>
void WriteValue(SaveJsonWriter& out, const std::vector<V>& list);
template <SavedRecord T>
void WriteValue(SaveJsonWriter& out, const T& record);

/// The record's JSON written in one pass: what a save writes (a save writes 200 achievements).
namespace saved_record {
struct StreamWriter {
  SaveJsonWriter& out;
  template <class V>
  StreamWriter& operator()(std::string_view key, const V& value) {
    out.Key(key);
    WriteValue(out, value);
    return *this;
  }
};
struct TreeWriter {
  nlohmann::ordered_json& json;
  template <class V>
  TreeWriter& operator()(std::string_view key, const V& value) {
    json[std::string(key)] = value;
    return *this;
  }
};
}  // namespace saved_record

template <SavedRecord T>
void WriteRecord(SaveJsonWriter& out, const T& record) {
  out.BeginObject();
  T::Keys(record, saved_record::StreamWriter{out});
  out.EndObject();
}

template <class V>
void WriteValue(SaveJsonWriter& out, const std::vector<V>& list) {
  out.BeginArray();
  for (const V& item : list) WriteValue(out, item);
  out.EndArray();
}

template <SavedRecord T>
void WriteValue(SaveJsonWriter& out, const T& record) {
  WriteRecord(out, record);
}

/// The same JSON as a tree, keys in field order.
template <SavedRecord T>
void to_json(nlohmann::ordered_json& json, const T& record) {
  json = nlohmann::ordered_json::object();
  T::Keys(record, saved_record::TreeWriter{json});
}

}  // namespace game
