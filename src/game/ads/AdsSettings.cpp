#include "game/ads/AdsSettings.h"

#include <cmath>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

namespace game {
namespace {

constexpr const char* kShippedAsset = "settings/ads";

/// One key of the file: how it is checked and where it goes. An empty answer means accepted.
struct Key {
  const char* name;
  std::function<std::string(const nlohmann::json&, AdsSettings&)> apply;
};

Key Text(const char* name, std::string AdsSettings::*field) {
  return {name, [field](const nlohmann::json& v, AdsSettings& s) -> std::string {
            if (!v.is_string() || v.get<std::string>().empty()) return "must be a non-empty text";
            s.*field = v.get<std::string>();
            return "";
          }};
}

Key Flag(const char* name, bool AdsSettings::*field) {
  return {name, [field](const nlohmann::json& v, AdsSettings& s) -> std::string {
            if (!v.is_boolean()) return "must be true or false";
            s.*field = v.get<bool>();
            return "";
          }};
}

Key Seconds(const char* name, float AdsSettings::*field, bool positive) {
  return {name, [field, positive](const nlohmann::json& v, AdsSettings& s) -> std::string {
            const char* why = positive ? "must be a number of seconds above 0" : "must be a number of seconds, 0 or more";
            if (!v.is_number()) return why;
            const double seconds = v.get<double>();
            // A day is far beyond any wait the game means; past it a float loses whole frames.
            if (!std::isfinite(seconds) || seconds < 0.0 || (positive && seconds == 0.0) || seconds > 86400.0) return why;
            s.*field = static_cast<float>(seconds);
            return "";
          }};
}

const std::vector<Key>& Keys() {
  static const std::vector<Key> keys{
      Text("interstitialUnitId", &AdsSettings::interstitialUnitId),
      Text("rewardedTripleScoreUnitId", &AdsSettings::rewardedTripleScoreUnitId),
      Text("rewardedBallsRainUnitId", &AdsSettings::rewardedBallsRainUnitId),
      Text("secondaryAndroidGameId", &AdsSettings::secondaryAndroidGameId),
      Text("secondaryIosGameId", &AdsSettings::secondaryIosGameId),
      Flag("secondaryTestMode", &AdsSettings::secondaryTestMode),
      Seconds("loadSeconds", &AdsSettings::loadSeconds, false),
      Flag("failLoads", &AdsSettings::failLoads),
      Seconds("countdownSeconds", &AdsSettings::countdownSeconds, true),
      Seconds("firstSessionQuietSeconds", &AdsSettings::firstSessionQuietSeconds, false),
      Seconds("secondsBetweenFullScreenAds", &AdsSettings::secondsBetweenFullScreenAds, false),
      Seconds("retryFirstDelaySeconds", &AdsSettings::retryFirstDelaySeconds, true),
      Seconds("retryMaxDelaySeconds", &AdsSettings::retryMaxDelaySeconds, true),
      {"retryMaxAttempts", [](const nlohmann::json& v, AdsSettings& s) -> std::string {
         if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100)
           return "must be a whole number from 0 to 100";
         s.retryMaxAttempts = static_cast<int>(v.get<long long>());
         return "";
       }},
  };
  return keys;
}

std::optional<AdsSettings> g_current;

std::filesystem::path ShippedFile() {
  const std::vector<std::string> extensions{".json"};
  engine::Engine* running = engine::Engine::TryGet();
  const std::optional<std::filesystem::path> found =
      running ? running->assets().Resolve(kShippedAsset, extensions) : engine::Assets().Resolve(kShippedAsset, extensions);
  return found.value_or(std::filesystem::path(TUMBLE_SOURCE_ASSET_DIR) / "settings" / AdsSettings::kFileName);
}

}  // namespace

engine::Result<AdsSettings> AdsSettings::Apply(const nlohmann::json& json, const AdsSettings& base) {
  if (!json.is_object()) return engine::Error{"FormatError: not a JSON object"};
  AdsSettings settings = base;
  for (const auto& [name, value] : json.items()) {
    const Key* key = nullptr;
    for (const Key& k : Keys()) {
      if (name == k.name) key = &k;
    }
    if (!key) return engine::Error{"FormatError: unknown key \"" + name + "\""};
    if (std::string why = key->apply(value, settings); !why.empty())
      return engine::Error{"FormatError: \"" + name + "\" " + why};
  }
  if (settings.retryMaxDelaySeconds < settings.retryFirstDelaySeconds)
    return engine::Error{"FormatError: \"retryMaxDelaySeconds\" must not be below \"retryFirstDelaySeconds\""};
  return settings;
}

engine::Result<AdsSettings> AdsSettings::Read(const std::filesystem::path& file, const AdsSettings& base) {
  auto text = engine::FileRead::All(file, engine::FileRead::kMaxSettingsBytes);
  if (!text.ok()) return engine::Error{text.error()};
  auto parsed = engine::JsonText::Parse(text.value());
  if (!parsed.ok()) return engine::Error{"FormatError: " + parsed.error()};
  return Apply(parsed.value(), base);
}

AdsSettings AdsSettings::Resolve(const std::filesystem::path& shipped, const std::filesystem::path& override) {
  AdsSettings settings;
  if (auto read = Read(shipped, settings); read.ok()) {
    settings = read.value();
  } else {
    engine::Log::Error("The shipped advertisement settings in " + shipped.string() + " are unusable: " + read.error());
  }
  std::error_code ignored;
  if (std::filesystem::exists(override, ignored)) {
    if (auto read = Read(override, settings); read.ok()) {
      settings = read.value();
    } else {
      engine::Log::Warning("Ignored the advertisement settings in " + override.string() + ": " + read.error());
    }
  }
  return settings;
}

const AdsSettings& AdsSettings::Current() {
  if (!g_current) g_current = Resolve(ShippedFile(), engine::Folders::Config() / kFileName);
  return *g_current;
}

void AdsSettings::SetCurrent(const AdsSettings& settings) { g_current = settings; }

void AdsSettings::Reset() { g_current.reset(); }

}  // namespace game
