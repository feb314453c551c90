#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

/// A JSON value that does not fit the record it is read into (a text where a number belongs, a
/// number outside 32 bits…). Reading a saved record turns it into "no record".
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Strict readers for saved records. A key that is absent or null keeps the record's default; a
/// value of another type throws RecordError, because the lenient conversions of the JSON library
/// would turn `true` into 1 and 2.5 into 2 without a word.
namespace record_json {

using Json = nlohmann::ordered_json;

inline const Json* Find(const Json& object, const char* key) {
  if (!object.is_object()) {
    throw RecordError("expected an object holding \"" + std::string(key) + "\"");
  }
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

inline void Read(const Json& object, const char* key, bool& out) {
  const Json* value = Find(object, key);
  if (!value) return;
  if (!value->is_boolean()) throw RecordError("\"" + std::string(key) + "\" must be true or false");
  out = value->get<bool>();
}

inline void Read(const Json& object, const char* key, std::int32_t& out) {
  const Json* value = Find(object, key);
  if (!value) return;
  const auto bad = [&] {
    return RecordError("\"" + std::string(key) + "\" must be a whole number of 32 bits");
  };
  if (value->is_number_unsigned()) {
    const auto n = value->get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) throw bad();
    out = static_cast<std::int32_t>(n);
    return;
  }
  if (!value->is_number_integer()) throw bad();
  const auto n = value->get<std::int64_t>();
  if (n < std::numeric_limits<std::int32_t>::min() ||
      n > std::numeric_limits<std::int32_t>::max()) {
    throw bad();
  }
  out = static_cast<std::int32_t>(n);
}

inline void Read(const Json& object, const char* key, std::string& out) {
  const Json* value = Find(object, key);
  if (!value) return;
  if (!value->is_string()) throw RecordError("\"" + std::string(key) + "\" must be a text");
  out = value->get<std::string>();
}

inline void Read(const Json& object, const char* key, std::vector<std::string>& out) {
  const Json* value = Find(object, key);
  if (!value) return;
  if (!value->is_array()) throw RecordError("\"" + std::string(key) + "\" must be a list");
  out.clear();
  for (const Json& item : *value) {
    if (!item.is_string()) throw RecordError("\"" + std::string(key) + "\" must hold texts only");
    out.push_back(item.get<std::string>());
  }
}

/// A list of records, each read with its own from_json.
template <class T>
void ReadRecords(const Json& object, const char* key, std::vector<T>& out) {
  const Json* value = Find(object, key);
  if (!value) return;
  if (!value->is_array()) throw RecordError("\"" + std::string(key) + "\" must be a list");
  out.clear();
  for (const Json& item : *value) {
    T record;
    from_json(item, record);
    out.push_back(std::move(record));
  }
}

}  // namespace record_json
}  // namespace game
