/*
 * Builds the advertisement settings in layers: built-in values, then the shipped file, then the
 * override file. Read turns a file into JSON and Apply lays its keys over a base, checks them and
 * returns either a complete result or an error. Resolve chains the two files and logs what it
 * could not use. Current does this on first use and keeps the result in a class-wide slot, which
 * SetCurrent can fill instead.
 */
#include "game/ads/AdsSettings.h"

#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

namespace game {
namespace {

constexpr const char* kShippedAsset = "settings/ads";

/// What a key must hold beyond its type; checked for the keys a file names, since the built-in
/// values (empty ids) are only placeholders.
struct Limit {
  // The JSON key, which must match the one in Reflect, since Apply looks it up in the file and
  // reports errors under it.
  const char* name;
  const char* what;
  // Runs on the merged settings, after the file's values have been read in.
  std::function<bool(const AdsSettings&)> holds;
};

// The member pointer is captured by value, so the test can read that field from whichever settings
// it is given.
Limit Text(const char* name, std::string AdsSettings::*field) {
  return {name, "a non-empty text", [field](const AdsSettings& s) { return !(s.*field).empty(); }};
}

// A day is far beyond any wait the game means; past it a float loses whole frames.
constexpr float kLongestWait = 86400.0f;

// `positive` decides whether 0 is allowed: loadSeconds may be 0, countdownSeconds may not.
Limit Seconds(const char* name, float AdsSettings::*field, bool positive) {
  return {name, positive ? "a number of seconds above 0, at most a day" : "a number of seconds from 0 to a day",
          [field, positive](const AdsSettings& s) {
            const float seconds = s.*field;
            // The first comparison also turns away NaN, which compares false with everything.
            // 86400 still passes.
            return seconds >= 0.0f && (!positive || seconds > 0.0f) && seconds <= kLongestWait;
          }};
}

const std::vector<Limit>& Limits() {
  // Built on the first call and kept. The two switches, secondaryTestMode and failLoads, have no
  // entry because their type is the only demand on them.
  static const std::vector<Limit> limits{
      Text("interstitialUnitId", &AdsSettings::interstitialUnitId),
      Text("rewardedTripleScoreUnitId", &AdsSettings::rewardedTripleScoreUnitId),
      Text("rewardedBallsRainUnitId", &AdsSettings::rewardedBallsRainUnitId),
      Text("secondaryAndroidGameId", &AdsSettings::secondaryAndroidGameId),
      Text("secondaryIosGameId", &AdsSettings::secondaryIosGameId),
      Seconds("loadSeconds", &AdsSettings::loadSeconds, false),
      Seconds("countdownSeconds", &AdsSettings::countdownSeconds, true),
      Seconds("firstSessionQuietSeconds", &AdsSettings::firstSessionQuietSeconds, false),
      Seconds("secondsBetweenFullScreenAds", &AdsSettings::secondsBetweenFullScreenAds, false),
      Seconds("retryFirstDelaySeconds", &AdsSettings::retryFirstDelaySeconds, true),
      Seconds("retryMaxDelaySeconds", &AdsSettings::retryMaxDelaySeconds, true),
      {"retryMaxAttempts", "a whole number from 0 to 100",
       [](const AdsSettings& s) { return s.retryMaxAttempts >= 0 && s.retryMaxAttempts <= 100; }},
  };
  return limits;
}

// The settings in force, read from the files the first time an engine asks for them.
struct InForce {
  std::optional<AdsSettings> settings;
};
engine::ClassWide<InForce> g_current;

std::filesystem::path ShippedFile() {
  const std::vector<std::string> extensions{".json"};
  engine::Engine* running = engine::Engine::TryGet();
  const std::optional<std::filesystem::path> found = running ? running->assets().Resolve(kShippedAsset, extensions)
                                                             : engine::Assets().Resolve(kShippedAsset, extensions);
  // When the asset lookup finds nothing, the path in the source tree is used. It need not exist:
  // Resolve then logs the failed read and keeps the built-in values.
  return found.value_or(std::filesystem::path(TUMBLE_SOURCE_ASSET_DIR) / "settings" / AdsSettings::kFileName);
}

}  // namespace

void AdsSettings::Reflect(engine::Fields& f) {
  f("interstitialUnitId", interstitialUnitId)("rewardedTripleScoreUnitId", rewardedTripleScoreUnitId)(
      "rewardedBallsRainUnitId", rewardedBallsRainUnitId)("secondaryAndroidGameId", secondaryAndroidGameId)(
      "secondaryIosGameId", secondaryIosGameId)("secondaryTestMode", secondaryTestMode)("loadSeconds", loadSeconds)(
      "failLoads", failLoads)("countdownSeconds", countdownSeconds)(
      "firstSessionQuietSeconds", firstSessionQuietSeconds)("secondsBetweenFullScreenAds", secondsBetweenFullScreenAds)(
      "retryFirstDelaySeconds", retryFirstDelaySeconds)("retryMaxDelaySeconds", retryMaxDelaySeconds)(
      "retryMaxAttempts", retryMaxAttempts);
}

engine::Result<AdsSettings> AdsSettings::Apply(const nlohmann::json& json, const AdsSettings& base) {
  engine::ReadContext ctx(kFileName, nullptr);
  // The keys are read into a copy, so `base` stays untouched even when the file fails halfway.
  AdsSettings settings = base;
  engine::Fields fields;
  settings.Reflect(fields);
  if (engine::ReadFields(fields, json, ctx, "the advertisement settings")) {
    for (const Limit& limit : Limits()) {
      const auto it = json.find(limit.name);
      // Keys that the file leaves out are skipped. An empty interstitialUnitId is an error only
      // when the file itself says so.
      if (it == json.end() || limit.holds(settings)) continue;
      engine::ReadContext::At at(ctx, limit.name);
      ctx.Expected(limit.what, *it);
    }
  }
  // Compares the merged values, so a file naming just one of the two can fail:
  // retryFirstDelaySeconds 90 over a maximum of 60 is refused, and the error is filed under
  // retryMaxDelaySeconds.
  if (ctx.ok() && settings.retryMaxDelaySeconds < settings.retryFirstDelaySeconds) {
    engine::ReadContext::At at(ctx, "retryMaxDelaySeconds");
    ctx.Expected("no less than retryFirstDelaySeconds " + nlohmann::json(settings.retryFirstDelaySeconds).dump(),
                 nlohmann::json(settings.retryMaxDelaySeconds));
  }
  // Nothing of a file with an error is used: half a file could pair a real id with a test mode.
  if (!ctx.ok()) return engine::Error{"FormatError: " + ctx.ErrorText("; ")};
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
  // With an error code, exists() reports failure without throwing. A path that cannot be examined
  // then counts as no override, without a warning.
  std::error_code ignored;
  if (std::filesystem::exists(override, ignored)) {
    // The base here is the shipped result, so an override only has to name the keys it changes.
    if (auto read = Read(override, settings); read.ok()) {
      settings = read.value();
    } else {
      engine::Log::Warning("Ignored the advertisement settings in " + override.string() + ": " + read.error());
    }
  }
  return settings;
}

const AdsSettings& AdsSettings::Current() {
  // The returned reference points into the slot, so a caller that holds on to it sees new values
  // after SetCurrent.
  if (!g_current.settings) g_current.settings = Resolve(ShippedFile(), engine::Folders::Config() / kFileName);
  return *g_current.settings;
}

void AdsSettings::SetCurrent(const AdsSettings& settings) { g_current.settings = settings; }

}  // namespace game
