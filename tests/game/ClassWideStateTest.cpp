// What the game keeps for a whole run lives as long as the engine: the next engine starts clean,
// so a test or a second run never inherits the settings or the told-once warnings of the last.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/AdsSettings.h"
#include "game/data/DataSaver.h"
#include "game/localization/LocalizationSetup.h"
#include "game/localization/StringTable.h"
#include "support/CaseNames.h"

namespace game {
namespace {

struct LifetimeCase {
  const char* name;
  /// Run inside the first engine: leaves its mark on the run's state.
  std::function<void(engine::Engine&)> mark;
  /// Run inside the next engine: true when the mark is gone.
  std::function<bool(engine::Engine&)> clean;
};

constexpr const char* kElsewhere = "/elsewhere/cipher.json";
constexpr const char* kMissingKey = "no.such.text";

/// The shipped texts, so a lookup finds the table and misses only the key.
void UseShippedTexts(engine::Engine& e) {
  e.assets().SetRoots({TUMBLE_SOURCE_ASSET_DIR});
  RegisterLocalizationAssets(e.assets());
}

/// A table loader with nothing to load.
void UseNoTexts(engine::Engine& e) {
  e.assets().SetRoots({"/nonexistent/tumble-assets"});
  RegisterLocalizationAssets(e.assets());
}

/// Whether asking for `key` now logs a line holding `fragment`.
bool Tells(const std::string& key, const char* fragment) {
  engine::LogCapture log;
  EXPECT_EQ(Tr(key), key);
  return log.Contains(fragment);
}

/// A warning told once in an engine's life: told, not again in the same engine, and again in the
/// next.
LifetimeCase ToldOncePerEngine(const char* name, void (*use)(engine::Engine&), const char* fragment) {
  return {name,
          [use, fragment](engine::Engine& e) {
            use(e);
            EXPECT_TRUE(Tells(kMissingKey, fragment));
            EXPECT_FALSE(Tells(kMissingKey, fragment)) << "once per engine";
          },
          [use, fragment](engine::Engine& e) {
            use(e);
            return Tells(kMissingKey, fragment);
          }};
}

const LifetimeCase kCases[] = {
    {"advertisement settings given to one engine",
     [](engine::Engine&) {
       AdsSettings given;
       given.interstitialUnitId = "for one engine only";
       AdsSettings::SetCurrent(given);
       EXPECT_EQ(AdsSettings::Current().interstitialUnitId, "for one engine only");
     },
     [](engine::Engine& e) {
       e.assets().SetRoots({TUMBLE_SOURCE_ASSET_DIR});
       return AdsSettings::Current().interstitialUnitId != "for one engine only";
     }},
    {"cipher file set for one engine",
     [](engine::Engine&) {
       DataSaver::SetShippedCipherFile(kElsewhere);
       EXPECT_EQ(DataSaver::ShippedCipherFile(), std::filesystem::path(kElsewhere));
     },
     [](engine::Engine&) { return DataSaver::ShippedCipherFile() != std::filesystem::path(kElsewhere); }},
    ToldOncePerEngine("missing text told once", UseShippedTexts, "No interface text"),
    ToldOncePerEngine("unloadable texts told once", UseNoTexts, "cannot be loaded"),
};

class ClassWideState : public ::testing::TestWithParam<LifetimeCase> {};

TEST_P(ClassWideState, EndsWithTheEngine) {
  const LifetimeCase& c = GetParam();
  {
    engine::Engine first;
    c.mark(first);
  }
  engine::Engine next;
  EXPECT_TRUE(c.clean(next));
}

INSTANTIATE_TEST_SUITE_P(Game, ClassWideState, ::testing::ValuesIn(kCases), testing_support::ByName{});

}  // namespace
}  // namespace game
