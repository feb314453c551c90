#pragma once

// Reading the log and the managers template of a level played by the real program.

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace game::testing {

/// A warning or error about a template, or a level that could not be placed.
inline bool LogMentionsLevelProblems(const std::string& log) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const bool problem = line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0;
    if (problem && (line.find("templates/") != std::string::npos || line.find("LevelBuilder") != std::string::npos))
      return true;
  }
  return false;
}

/// Sets every `key` in a managers template to `value` (the default level or ball of a run).
inline void ReplaceKey(nlohmann::json& node, const std::string& key, const std::string& value) {
  if (node.is_object()) {
    for (auto& [k, v] : node.items()) {
      if (k == key) {
        v = value;
      } else {
        ReplaceKey(v, key, value);
      }
    }
  } else if (node.is_array()) {
    for (auto& item : node) ReplaceKey(item, key, value);
  }
}

}  // namespace game::testing
