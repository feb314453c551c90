/*
 * Checks the order of the quality levels and how the player's choice is kept. An optional int
 * behind load and save callbacks plays the preference store: BindStorage reads it and SetLevel
 * writes it, so a second object bound to the same store stands for the next run.
 */
#include "engine/render/QualitySettings.h"

#include <optional>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(QualitySettings, LevelsGetCheaperTowardsTheFirst) {
  const QualitySettings q;
  ASSERT_GE(q.count(), 3);
  EXPECT_EQ(q.levels().front().shadowResolution, 0);
  for (int i = 1; i < q.count(); ++i) {
    const QualityLevel& lower = q.levels()[static_cast<std::size_t>(i - 1)];
    const QualityLevel& higher = q.levels()[static_cast<std::size_t>(i)];
    EXPECT_LE(lower.shadowResolution, higher.shadowResolution);
    EXPECT_LE(lower.antiAliasing, higher.antiAliasing);
    EXPECT_LE(lower.resolutionScale, higher.resolutionScale);
    EXPECT_NE(lower.name, higher.name);
  }
}

TEST(QualitySettings, ChoiceSurvivesARestartThroughTheStore) {
  std::optional<int> store;  // what the preference store holds between runs
  auto load = [&] { return store; };
  auto save = [&](int level) { store = level; };
  {
    QualitySettings first;
    first.BindStorage(load, save);
    EXPECT_EQ(first.currentLevel(), 2);  // nothing stored yet: the default
    first.SetLevel(0);
  }
  QualitySettings second;
  int changed = -1;
  // Set before BindStorage, as loading the stored level is itself the change to be reported.
  second.SetOnChanged([&](int level) { changed = level; });
  second.BindStorage(load, save);
  EXPECT_EQ(second.currentLevel(), 0);
  EXPECT_EQ(second.current().name, "Low");
  EXPECT_EQ(changed, 0);
}

TEST(QualitySettings, OutOfRangeValuesAreClampedOrIgnored) {
  std::optional<int> store = 99;
  QualitySettings q;
  q.BindStorage([&] { return store; }, [&](int level) { store = level; });
  // Loading ignores a bad value, whereas SetLevel clamps it: −3 becomes 0 and 1000 the last level.
  EXPECT_EQ(q.currentLevel(), 2) << "a stored level this build does not have keeps the default";
  q.SetLevel(-3);
  EXPECT_EQ(q.currentLevel(), 0);
  // The clamped level is what gets saved, not the −3 asked for.
  EXPECT_EQ(store, 0);
  q.SetLevel(1000);
  EXPECT_EQ(q.currentLevel(), q.count() - 1);
}

}  // namespace
}  // namespace engine
