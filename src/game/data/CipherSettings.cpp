/*
 * Loads a key and initialisation vector from JSON and picks between two files that may hold them.
 * Read turns one file into a checked pair or an error text; Resolve tries the override first and
 * falls back to the shipped file.
 */
#include "game/data/CipherSettings.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace game {
namespace {

bool IsAscii(const std::string& text) {
  // Where char is signed, a byte such as 0xC3 is negative and would pass the comparison without
  // the cast.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void ReadPart(const nlohmann::json& json, const char* name, std::size_t length, std::string& out,
              engine::ReadContext& ctx) {
  if (!engine::ReadKey(json, name, out, ctx, engine::Presence::Required)) return;
  // size() counts bytes, and the ASCII check makes bytes and characters the same: 31 letters and
  // one two-byte character give 33 and fail for a length of 32.
  if (out.size() != length || !IsAscii(out)) {
    engine::ReadContext::At at(ctx, name);
    ctx.Expected("a text of exactly " + std::to_string(length) + " ASCII characters", json[name]);
  }
}

}  // namespace

engine::Result<CipherSettings> CipherSettings::Read(const std::filesystem::path& file) {
  auto text = engine::FileRead::All(file, engine::FileRead::kMaxSettingsBytes);
  if (!text.ok()) return engine::Error{text.error()};
  // The reader's errors never quote the input, which may hold part of a key.
  auto parsed = engine::JsonText::Parse(text.value());
  if (!parsed.ok()) return engine::Error{"FormatError: " + parsed.error()};
  const nlohmann::json& json = parsed.value();
  engine::ReadContext ctx(file.filename().string(), nullptr);
  // Set before the first value is read, because the errors gathered in ctx end up in the returned
  // text, which Resolve logs.
  ctx.secretValues = true;
  CipherSettings settings;
  if (!json.is_object()) {
    ctx.Expected("an object", json);
  } else {
    // Both parts are read before ctx is checked, so one error text can report a bad key and a bad
    // iv together.
    ReadPart(json, "key", 32, settings.key, ctx);
    ReadPart(json, "iv", 16, settings.iv, ctx);
  }
  if (!ctx.ok()) return engine::Error{"FormatError: " + ctx.ErrorText("; ")};
  return settings;
}

std::optional<CipherSettings> CipherSettings::Resolve(const std::filesystem::path& shipped,
                                                      const std::filesystem::path& override) {
  std::error_code ignored;
  // The error_code overload does not throw; a path that cannot be examined counts as having no
  // override.
  if (std::filesystem::exists(override, ignored)) {
    auto settings = Read(override);
    if (settings.ok()) return std::move(settings.value());
    engine::Log::Warning("Ignored the cipher settings in " + override.string() + ": " + settings.error());
  }
  auto settings = Read(shipped);
  if (settings.ok()) return std::move(settings.value());
  engine::Log::Error("The shipped cipher settings in " + shipped.string() + " are unusable: " + settings.error());
  return std::nullopt;
}

}  // namespace game
