#include "JsonFormat.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/platform/FileIo.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

// Three levels on one line is where a reader starts counting brackets: a list of curve keys, or an
// object whose members are components, reads better one member per line.
constexpr int kOneLineLevels = 2;

bool NestsAtMost(const Json& value, int levels) {
  if (!value.is_structured()) return true;
  if (levels == 0) return false;
  for (const Json& member : value) {
    if (!NestsAtMost(member, levels - 1)) return false;
  }
  return true;
}

std::string OneLine(const Json& value) {
  if (!value.is_structured()) return value.dump();
  std::string out(1, value.is_array() ? '[' : '{');
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it != value.begin()) out += ", ";
    if (value.is_object()) out += Json(it.key()).dump() + ": ";
    out += OneLine(it.value());
  }
  out += value.is_array() ? ']' : '}';
  return out;
}

// What an editor shows as the line's width: one per character, not per UTF-8 byte.
std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

// `lead` is how many characters the line holds before the value; `comma` whether one follows it.
void Write(std::string& out, const Json& value, std::size_t level, std::size_t lead, bool comma, bool top) {
  if (!value.is_structured() || value.empty()) {
    out += OneLine(value);
    return;
  }
  if (!top && NestsAtMost(value, kOneLineLevels)) {
    const std::string line = OneLine(value);
    if (lead + Characters(line) + (comma ? 1 : 0) <= kJsonColumns) {
      out += line;
      return;
    }
  }
  const std::string indent(2 * (level + 1), ' ');
  out += value.is_array() ? "[\n" : "{\n";
  std::size_t index = 0;
  for (auto it = value.begin(); it != value.end(); ++it, ++index) {
    const bool more = index + 1 < value.size();
    out += indent;
    std::size_t memberLead = indent.size();
    if (value.is_object()) {
      const std::string key = Json(it.key()).dump() + ": ";
      out += key;
      memberLead += Characters(key);
    }
    Write(out, it.value(), level + 1, memberLead, more, false);
    if (more) out += ',';
    out += '\n';
  }
  out += std::string(2 * level, ' ');
  out += value.is_array() ? ']' : '}';
}

std::string Where(std::string_view text, std::size_t byte) {
  // nlohmann counts the byte it stopped at from 1.
  const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::string FormatJson(const Json& value) {
  std::string out;
  Write(out, value, 0, 0, false, true);
  out += '\n';
  return out;
}

engine::Result<std::string> FormatJsonText(std::string_view text) {
  // Thrown from the callback, so nothing more is read once the text is refused.
  struct Refused {
    std::string why;
  };
  std::vector<std::set<std::string>> keys;  // of each object being read
  const Json::parser_callback_t check = [&keys](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (depth >= engine::JsonText::kMaxDepth) {
          throw Refused{"nested deeper than " + std::to_string(engine::JsonText::kMaxDepth) + " levels"};
        }
        if (event == Json::parse_event_t::object_start) keys.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        keys.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!keys.back().insert(parsed.get<std::string>()).second) {
          throw Refused{"the key " + parsed.dump() + " appears twice in one object"};
        }
        break;
      case Json::parse_event_t::array_end:
      case Json::parse_event_t::value:
        break;
    }
    return true;
  };
  try {
    const Json value = Json::parse(text.begin(), text.end(), check);
    std::string formatted = FormatJson(value);
    // Only the layout may change: a file is never rewritten into one that reads as another value
    // (a number printed otherwise, a key moved). Compared in order, as the game reads keys in order.
    if (Json::parse(formatted) != value) return engine::Error{"the layout would change what the file says"};
    return formatted;
  } catch (const Refused& refused) {
    return engine::Error{refused.why};
  } catch (const Json::parse_error& error) {
    return engine::Error{"not valid JSON at " + Where(text, error.byte)};
  } catch (const Json::out_of_range&) {
    return engine::Error{"not valid JSON (a number out of range)"};
  } catch (const Json::type_error&) {
    return engine::Error{"text that is not UTF-8"};
  }
}

engine::Result<bool> FormatJsonFile(const std::filesystem::path& file, bool write) {
  auto before = engine::FileRead::All(file, engine::FileRead::kMaxAssetBytes);
  if (!before) return engine::Error{file.string() + ": cannot be read"};
  auto after = FormatJsonText(before.value());
  if (!after) return engine::Error{file.string() + ": " + after.error()};
  if (after.value() == before.value()) return true;
  if (!write) return false;
  // The game's own atomic write: a full disk or a crash leaves the old file, not half of a new one.
  if (auto written = engine::FileIo::WriteAtomic(file, after.value()); !written) {
    return engine::Error{file.string() + ": cannot be written (" + written.error() + ")"};
  }
  return false;
}

}  // namespace tools
