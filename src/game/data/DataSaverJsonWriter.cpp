#include "game/data/DataSaverJsonWriter.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace game {

void SaveJsonWriter::NewLine(std::size_t depth) {
  _out.push_back('\n');
  _out.append(2 * depth, ' ');
}

void SaveJsonWriter::BeforeValue() {
  if (_afterKey) {
    _afterKey = false;
    return;
  }
  if (_counts.empty()) return;  // the record itself
  if (_counts.back()++ > 0) _out.push_back(',');
  NewLine(_counts.size());
}

void SaveJsonWriter::Open(char bracket) {
  BeforeValue();
  _out.push_back(bracket);
  _counts.push_back(0);
}

void SaveJsonWriter::Close(char bracket) {
  const bool empty = _counts.back() == 0;
  _counts.pop_back();
  if (!empty) NewLine(_counts.size());
  _out.push_back(bracket);
}

void SaveJsonWriter::Key(std::string_view key) {
  if (_counts.back()++ > 0) _out.push_back(',');
  NewLine(_counts.size());
  Text(key);
  _out.append(": ");
  _afterKey = true;
}

void SaveJsonWriter::Value(bool value) {
  BeforeValue();
  _out.append(value ? "true" : "false");
}

void SaveJsonWriter::Value(std::int32_t value) {
  BeforeValue();
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  _out.append(digits, end);
}

void SaveJsonWriter::Value(std::string_view text) {
  BeforeValue();
  Text(text);
}

namespace {

/// A byte that cannot be copied into a JSON text as it is: below 0x20, the quote, the backslash, or
/// outside ASCII.
bool Special(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\';
}

}  // namespace

void SaveJsonWriter::Text(std::string_view text) {
  const std::size_t mark = _out.size();
  _out.push_back('"');
  // Runs of plain characters go in with one append each: a save's texts are names without a
  // single character to escape, so this is one append per text.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!Special(c)) continue;
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Outside ASCII the library decides, and replaces invalid UTF-8 in its own way: a rare text
      // goes through it so that the bytes stay the library's.
      _out.resize(mark);
      _out.append(nlohmann::ordered_json(std::string(text))
                      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
      return;
    }
    _out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        _out.append("\\\"");
        break;
      case '\\':
        _out.append("\\\\");
        break;
      case '\b':
        _out.append("\\b");
        break;
      case '\f':
        _out.append("\\f");
        break;
      case '\n':
        _out.append("\\n");
        break;
      case '\r':
        _out.append("\\r");
        break;
      case '\t':
        _out.append("\\t");
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        _out.append(escape, sizeof escape);
      }
    }
  }
  _out.append(text.substr(run));
  _out.push_back('"');
}

}  // namespace game
