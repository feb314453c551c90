#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"

namespace engine {
class Fields;
}

namespace game {

/// Everything about advertisements that is not code: the SDKs' ad-unit and game ids, how the
/// shipped stand-in SDK behaves, how failed loads are retried and the rules that keep
/// advertisements out of the player's way. The game ships them in "settings/ads.json"; an
/// `ads.json` in the configuration folder replaces the keys it names (a tester shortens the quiet
/// period, a build for a store gives its real ids).
///
/// Form: one JSON object of the keys below; a key that is absent keeps its value, an unknown key or
/// a value of the wrong kind or range makes the whole file unusable.
struct AdsSettings {
  static constexpr const char* kFileName = "ads.json";

  // The primary SDK's ad units.
  std::string interstitialUnitId;
  std::string rewardedTripleScoreUnitId;
  std::string rewardedBallsRainUnitId;
  // The secondary SDK's game ids, by platform, and its test mode.
  std::string secondaryAndroidGameId;
  std::string secondaryIosGameId;
  bool secondaryTestMode = true;

  /// Seconds of unscaled time the stand-in SDK takes to load an advertisement.
  float loadSeconds = 1.0f;
  /// The stand-in fails every load (no advertisement to give), as a device offline would.
  bool failLoads = false;
  /// Seconds of unscaled time a house advertisement runs before it closes or pays its reward.
  float countdownSeconds = 5.0f;

  /// No full-screen advertisement in the first this many seconds of the first session on a device.
  float firstSessionQuietSeconds = 180.0f;
  /// At least this many seconds between two full-screen advertisements.
  float secondsBetweenFullScreenAds = 180.0f;

  /// A failed load is tried again after this many seconds, twice as long after each further
  /// failure up to retryMaxDelaySeconds, and at most retryMaxAttempts times in a row.
  float retryFirstDelaySeconds = 2.0f;
  float retryMaxDelaySeconds = 60.0f;
  int retryMaxAttempts = 6;

  /// The keys of the file, each under its field's name.
  void Reflect(engine::Fields& f);
  /// `base` with the keys of `json` applied. Errors start "FormatError: " and name the key.
  static engine::Result<AdsSettings> Apply(const nlohmann::json& json, const AdsSettings& base);
  /// Reads one settings file over `base`. Errors start "IoError: " or "FormatError: ".
  static engine::Result<AdsSettings> Read(const std::filesystem::path& file, const AdsSettings& base);
  /// The shipped settings with the override file's keys applied. A broken override is one warning
  /// and ignored; a broken shipped file is one error and leaves the built-in values.
  static AdsSettings Resolve(const std::filesystem::path& shipped, const std::filesystem::path& override);

  /// The settings in force: resolved from the shipped asset and the configuration folder the first
  /// time they are asked for in an engine's life (a fresh engine reads the files again).
  static const AdsSettings& Current();
  /// Replaces the settings in force until the engine ends (tests, and a fresh start with other
  /// folders).
  static void SetCurrent(const AdsSettings& settings);
};

}  // namespace game
