/*
 * Turns fuzzer bytes into JSON for the targets, measuring bracket depth in the raw text before the
 * parser sees it. It also owns the process's scratch folder and silences the log's echo.
 */
#include "FuzzSupport.h"

#include <unistd.h>
#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace fuzz {

namespace {

// The environment is read once, on the first call. Unset, non-numeric, zero or negative values all
// give 64.
int MaxDepth() {
  static const int limit = [] {
    const char* given = std::getenv("TUMBLE_FUZZ_MAX_DEPTH");
    return given && std::atoi(given) > 0 ? std::atoi(given) : 64;
  }();
  return limit;
}

}  // namespace

// With a limit of 2, three opening brackets in a row return true at the third, while brackets
// inside a quoted string leave the depth alone. Unmatched closers never take it below zero.
bool NestedTooDeep(std::string_view text) {
  const int limit = MaxDepth();
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::optional<nlohmann::json> ParseJson(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (NestedTooDeep(text)) return std::nullopt;
  // With exceptions off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

namespace {

struct Scratch {
  Scratch() {
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tumble-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path;
}

void QuietLog() { engine::Log::SetEchoToStderr(false); }

}  // namespace fuzz
