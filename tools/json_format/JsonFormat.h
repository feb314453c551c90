#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace tools {

/// The one layout of the game's JSON files, so a diff shows what changed and not who typed it.
///
/// Two spaces of indent, keys in the order they were written. An array or object is written on
/// one line when it nests at most two levels deep (a vector, a colour, a list of names, a curve
/// key with its vector, a component of plain fields) and that line, with its indent, key and
/// comma, fits in kJsonColumns characters; otherwise it opens with one member per line. The
/// top-level value always opens, so every file reads from the top down. Text is written as UTF-8,
/// not as \u escapes, and the file ends with a newline.
inline constexpr int kJsonColumns = 120;

/// `value` in the house layout. Throws nlohmann's type_error only for text that is not UTF-8,
/// which a value parsed from a file cannot hold.
std::string FormatJson(const nlohmann::ordered_json& value);

/// Parses `text` and writes it in the house layout. Refused, naming what and where: text that is
/// not JSON, text that is not UTF-8 and an object that names a key twice (a parser would quietly
/// keep one of the two values). Written text always parses back to the same value, keys in order.
engine::Result<std::string> FormatJsonText(std::string_view text);

/// Whether the file was already in the house layout (`false`: it was not, and with `write` it has
/// been rewritten). A file that cannot be read or formatted is an error naming the file, and is
/// left as it was.
engine::Result<bool> FormatJsonFile(const std::filesystem::path& file, bool write);

}  // namespace tools
