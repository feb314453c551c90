#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Template.h"
#include "game/GameSetup.h"
#include "game/achievements/AchievementGroupSO.h"
#include "game/data/BallSO.h"
#include "game/data/LevelSO.h"
#include "game/data/SkinSO.h"
#include "support/CaseNames.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

template <class T>
std::string LoadAsset(engine::Engine& engine, const std::string& name) {
  auto loaded = engine.assets().Load<T>(name);
  return loaded.ok() ? "" : loaded.error();
}

// A scene is built the way a switch to it builds it, into a scene that is never live, so nothing
// in it wakes up.
std::string LoadScene(engine::Engine& engine, const std::string& name) {
  const auto file = engine.assets().Resolve(name, {".json"});
  if (!file) return "not found";
  auto json = engine::Assets::ParseJsonFile(*file);
  if (!json) return json.error();
  engine::Scene scene(name, false);
  engine::SceneBuilder builder(engine.assets(), engine.components(), file->string());
  return builder.BuildScene(json.value(), scene) ? "" : builder.ErrorText();
}

struct FolderCase {
  const char* name;
  const char* folder;
  std::string (*load)(engine::Engine&, const std::string&);
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.folder; }

class ShippedAssetsTest : public testing_support::EngineTest, public ::testing::WithParamInterface<FolderCase> {
 protected:
  ShippedAssetsTest() {
    engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    RegisterGame(engine);
  }
};

// Loads check every designer-bound call against its target, so a misspelt or mistyped call or asset
// name in any shipped file shows here, naming the file, not only in the scenes a run happens to reach.
TEST_P(ShippedAssetsTest, EveryFileOfTheFolderLoads) {
  const auto names = engine.assets().List(GetParam().folder, {".json"});
  ASSERT_FALSE(names.empty()) << "nothing shipped under " << GetParam().folder;
  for (const std::string& name : names) {
    const std::string error = GetParam().load(engine, name);
    EXPECT_EQ(error, "") << name << " does not load";
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, ShippedAssetsTest,
                         ::testing::Values(FolderCase{"scenes", "scenes", &LoadScene},
                                           FolderCase{"templates", "templates", &LoadAsset<engine::Template>},
                                           FolderCase{"widgets", "ui/widgets", &LoadAsset<engine::Template>},
                                           FolderCase{"levels", "records/levels", &LoadAsset<LevelSO>},
                                           FolderCase{"balls", "records/balls", &LoadAsset<BallSO>},
                                           FolderCase{"skins", "records/skins", &LoadAsset<SkinSO>},
                                           FolderCase{"achievements", "records/achievements",
                                                      &LoadAsset<AchievementGroupSO>}),
                         testing_support::ByName{});

}  // namespace
}  // namespace game
