/*
 * Checks how the advertisement settings are read, validated and layered. Apply lays the keys of a
 * JSON object over a base record and returns either the new record or an error text. Read does the
 * same from a file, and Resolve puts an optional override over the shipped file. A broken or
 * missing file never stops Resolve: it logs the problem and falls back to the layer below.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/ScratchFolder.h"
#include "game/ads/AdsSettings.h"
#include "support/CaseNames.h"

namespace game {
namespace {

TEST(AdsSettings, TheShippedRecordNamesEveryIdAndKeepsTheFairRules) {
  // The base is a default record whose interstitial id is empty, so the ids checked below have to
  // come from the shipped file.
  auto shipped = AdsSettings::Read(std::string(TUMBLE_SOURCE_ASSET_DIR) + "/settings/ads.json", AdsSettings{});
  // ASSERT leaves the test on failure, so value() is not reached on a result that holds an error.
  ASSERT_TRUE(shipped.ok()) << shipped.error();
  const AdsSettings& s = shipped.value();
  for (const std::string* id : {&s.interstitialUnitId, &s.rewardedTripleScoreUnitId, &s.rewardedBallsRainUnitId,
                                &s.secondaryAndroidGameId, &s.secondaryIosGameId})
    EXPECT_FALSE(id->empty());
  // If the two units were the same, the unit alone could not tell which of the two rewards the
  // player asked for.
  EXPECT_NE(s.rewardedTripleScoreUnitId, s.rewardedBallsRainUnitId) << "each reward its own unit";
  EXPECT_EQ(s.firstSessionQuietSeconds, 180.0f);
  EXPECT_EQ(s.secondsBetweenFullScreenAds, 180.0f);
  // A shipped true would make loads fail on purpose for players.
  EXPECT_FALSE(s.failLoads);
  EXPECT_GT(s.retryFirstDelaySeconds, 0.0f) << "never at once";
  EXPECT_GT(s.retryMaxAttempts, 0);
}

struct ApplyCase {
  const char* name;
  const char* json;
  const char* error;  // empty: accepted
};

class AdsSettingsApply : public ::testing::TestWithParam<ApplyCase> {};

// Runs once for each row of the table below; the row's error text decides whether the settings
// must be accepted or refused.
TEST_P(AdsSettingsApply, ChecksEveryKeyItNames) {
  const ApplyCase& c = GetParam();
  AdsSettings base;
  // No accepted row names this key, so finding "kept" afterwards shows that Apply starts from the
  // base and not from defaults.
  base.interstitialUnitId = "kept";
  auto applied = AdsSettings::Apply(nlohmann::json::parse(c.json), base);
  if (std::string(c.error).empty()) {
    ASSERT_TRUE(applied.ok()) << applied.error();
    EXPECT_EQ(applied.value().interstitialUnitId, "kept") << "keys left out keep their values";
  } else {
    ASSERT_FALSE(applied.ok());
    // The whole text is compared, so a change in the wording, the key's path or the way a value is
    // printed breaks these rows.
    EXPECT_EQ(applied.error(), c.error);
  }
}

// The limits differ by key: 0 is fine for the quiet periods but not for the countdown or the first
// retry delay. The attempts are checked twice, first as a whole number (1.5 fails) and then
// against 0 to 100 (101 fails). In the last row 10 and 5 are each valid, and only the pair is
// refused, because the cap may not lie below the first delay.
const ApplyCase kApplyCases[] = {
    {"a quiet period of zero for testers", R"({"firstSessionQuietSeconds": 0, "secondsBetweenFullScreenAds": 0})", ""},
    {"an empty object changes nothing", "{}", ""},
    {"not an object", "[1]", "FormatError: ads.json: /: expected an object, got a list"},
    {"an unknown key", R"({"loadSecond": 1})",
     "FormatError: ads.json: /loadSecond: unknown setting 'loadSecond' of the advertisement settings"},
    {"an empty unit id", R"({"rewardedBallsRainUnitId": ""})",
     "FormatError: ads.json: /rewardedBallsRainUnitId: expected a non-empty text, got a text ''"},
    {"a number for an id", R"({"interstitialUnitId": 5})",
     "FormatError: ads.json: /interstitialUnitId: expected a text, got a number 5"},
    {"a text for a flag", R"({"failLoads": "yes"})",
     "FormatError: ads.json: /failLoads: expected true or false, got a text 'yes'"},
    {"negative seconds", R"({"loadSeconds": -1})",
     "FormatError: ads.json: /loadSeconds: expected a number of seconds from 0 to a day, got a number -1"},
    {"a countdown of nothing", R"({"countdownSeconds": 0})",
     "FormatError: ads.json: /countdownSeconds: expected a number of seconds above 0, at most a day, got a number 0"},
    {"a retry at once", R"({"retryFirstDelaySeconds": 0})",
     "FormatError: ads.json: /retryFirstDelaySeconds: expected a number of seconds above 0, at most a day, got a "
     "number 0"},
    {"more than a day", R"({"secondsBetweenFullScreenAds": 1e9})",
     "FormatError: ads.json: /secondsBetweenFullScreenAds: expected a number of seconds from 0 to a day, got a number "
     "1000000000.0"},
    {"attempts beyond the bound", R"({"retryMaxAttempts": 101})",
     "FormatError: ads.json: /retryMaxAttempts: expected a whole number from 0 to 100, got a number 101"},
    {"fractional attempts", R"({"retryMaxAttempts": 1.5})",
     "FormatError: ads.json: /retryMaxAttempts: expected a whole number from -2147483648 to 2147483647, got a number "
     "1.5"},
    {"a cap below the first delay", R"({"retryFirstDelaySeconds": 10, "retryMaxDelaySeconds": 5})",
     "FormatError: ads.json: /retryMaxDelaySeconds: expected no less than retryFirstDelaySeconds 10.0, got a number "
     "5.0"},
};
INSTANTIATE_TEST_SUITE_P(Keys, AdsSettingsApply, ::testing::ValuesIn(kApplyCases), testing_support::ByName{});

TEST(AdsSettings, AnOverrideReplacesTheKeysItNamesAndABrokenOneIsIgnoredWithOneWarning) {
  engine::testing::ScratchFolder folder;
  const auto shipped = folder.path() / "shipped.json";
  const auto override = folder.path() / "ads.json";
  engine::testing::ScratchFolder::Write(shipped, R"({"interstitialUnitId": "shipped-unit", "loadSeconds": 2})");
  engine::testing::ScratchFolder::Write(override, R"({"loadSeconds": 0.5})");
  // The override names only loadSeconds, so 0.5 replaces the shipped 2 while the unit id comes
  // through from the shipped file.
  AdsSettings s = AdsSettings::Resolve(shipped, override);
  EXPECT_EQ(s.interstitialUnitId, "shipped-unit");
  EXPECT_EQ(s.loadSeconds, 0.5f);

  engine::testing::ScratchFolder::Write(override, R"({"loadSeconds": "soon"})");
  engine::LogCapture log;
  // The result is built afresh from the two files, so neither the broken text nor the 0.5 of the
  // earlier call survives.
  s = AdsSettings::Resolve(shipped, override);
  EXPECT_EQ(s.loadSeconds, 2.0f) << "the shipped value stays";
  EXPECT_TRUE(log.Contains("Ignored the advertisement settings in " + override.string() +
                           ": FormatError: ads.json: /loadSeconds: expected a finite number, got a text 'soon'"));
  // One warning and no more: a bad override must not be reported once for each layer or key.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST(AdsSettings, AMissingShippedFileIsOneErrorAndTheBuiltInValues) {
  engine::testing::ScratchFolder folder;
  engine::LogCapture log;
  const AdsSettings s = AdsSettings::Resolve(folder.path() / "none.json", folder.path() / "no-override.json");
  EXPECT_EQ(s.firstSessionQuietSeconds, 180.0f);
  EXPECT_TRUE(s.interstitialUnitId.empty());
  // Neither file exists, yet there is one error: the shipped file is required, while a missing
  // override is normal.
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace game
