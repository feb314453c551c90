#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fuzz {

/// Documents nested deeper than 64 are skipped: every JSON reader walks its input recursively, and
/// a stack overflow found that way is already known and being dealt with; the fuzzers are meant to
/// look past it. Counts brackets outside strings, so it errs towards letting input in.
/// TUMBLE_FUZZ_MAX_DEPTH sets another limit (a large one lets the known overflow be seen again).
bool NestedTooDeep(std::string_view text);

/// The bytes parsed as JSON, or none for text that is not JSON or is nested too deeply.
std::optional<nlohmann::json> ParseJson(const std::uint8_t* data, std::size_t size);

/// A fresh folder under the system's temporary folder for this process, removed at exit.
const std::filesystem::path& ScratchFolder();

/// Keeps the engine's log off standard error, where a fuzzer's output would drown in it.
void QuietLog();

}  // namespace fuzz
