#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Writes a record's JSON straight into a text, in one pass and without building a JSON tree
/// first: byte for byte what nlohmann's `dump(2, ' ', false, replace)` makes of the same values
/// (two-space indent, `"key": value`, `[]` and `{}` when empty, no trailing newline), so a record
/// that writes itself here saves the very file it saved through the tree. The caller opens and
/// closes what it writes in matching pairs, and names a key before every value inside an object.
class SaveJsonWriter {
 public:
  /// Appends to `out`, which it does not clear.
  explicit SaveJsonWriter(std::string& out) : _out(out) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);

  void Value(bool value);
  void Value(std::int32_t value);
  void Value(std::string_view text);
  void Value(const char* text) { Value(std::string_view(text)); }
  /// A key and its value.
  template <class V>
  void Field(std::string_view key, const V& value) {
    Key(key);
    Value(value);
  }

 private:
  void Open(char bracket);
  void Close(char bracket);
  /// Before any value: the separator and the line break of an array element.
  void BeforeValue();
  void NewLine(std::size_t depth);
  void Text(std::string_view text);

  std::string& _out;
  std::vector<std::size_t> _counts;  // elements written so far, one entry per open bracket
  bool _afterKey = false;
};

}  // namespace game
