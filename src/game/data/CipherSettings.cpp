#include "game/data/CipherSettings.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"

namespace game {
namespace {

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::string> CheckField(const nlohmann::json& json, const char* name,
                                      std::size_t length, std::string& why) {
  const auto it = json.find(name);
  if (it == json.end() || !it->is_string()) {
    why = std::string("\"") + name + "\" must be a text";
    return std::nullopt;
  }
  std::string value = it->get<std::string>();
  if (value.size() != length || !IsAscii(value)) {
    why = std::string("\"") + name + "\" must be exactly " + std::to_string(length) +
          " ASCII characters";
    return std::nullopt;
  }
  return value;
}

}  // namespace

engine::Result<CipherSettings> CipherSettings::Read(const std::filesystem::path& file) {
  auto text = engine::FileRead::All(file, engine::FileRead::kMaxSettingsBytes);
  if (!text.ok()) return engine::Error{text.error()};
  // The reader's errors never quote the input, which may hold part of a key.
  auto parsed = engine::JsonText::Parse(text.value());
  if (!parsed.ok()) return engine::Error{"FormatError: " + parsed.error()};
  const nlohmann::json& json = parsed.value();
  if (!json.is_object()) return engine::Error{"FormatError: not a JSON object"};
  std::string why;
  auto key = CheckField(json, "key", 32, why);
  if (!key) return engine::Error{"FormatError: " + why};
  auto iv = CheckField(json, "iv", 16, why);
  if (!iv) return engine::Error{"FormatError: " + why};
  return CipherSettings{std::move(*key), std::move(*iv)};
}

std::optional<CipherSettings> CipherSettings::Resolve(const std::filesystem::path& shipped,
                                                      const std::filesystem::path& override) {
  std::error_code ignored;
  if (std::filesystem::exists(override, ignored)) {
    auto settings = Read(override);
    if (settings.ok()) return std::move(settings.value());
    engine::Log::Warning("Ignored the cipher settings in " + override.string() + ": " +
                         settings.error());
  }
  auto settings = Read(shipped);
  if (settings.ok()) return std::move(settings.value());
  engine::Log::Error("The shipped cipher settings in " + shipped.string() +
                     " are unusable: " + settings.error());
  return std::nullopt;
}

}  // namespace game
