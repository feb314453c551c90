#include "game/GameSetup.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Template.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

class GameSetupTest : public testing_support::EngineTest {
 protected:
  GameSetupTest() {
    engine.assets().SetRoots({TUMBLE_GENERATED_ASSET_DIR, TUMBLE_SOURCE_ASSET_DIR});
    RegisterGame(engine);
  }
};

// Loads check every designer-bound call against its target, so a misspelt or mistyped call in any
// shipped file shows here, not only in the scenes a run happens to reach.
TEST_F(GameSetupTest, EveryShippedSceneAndTemplateLoads) {
  for (const std::string& name : engine.assets().List("templates", {".json"})) {
    auto loaded = engine.assets().Load<engine::Template>(name);
    EXPECT_TRUE(loaded.ok()) << name << ": " << (loaded.ok() ? "" : loaded.error());
  }
  const auto scenes = engine.assets().List("scenes", {".json"});
  ASSERT_FALSE(scenes.empty());
  for (const std::string& name : scenes) {
    const auto file = engine.assets().Resolve(name, {".json"});
    ASSERT_TRUE(file.has_value()) << name;
    auto json = engine::Assets::ParseJsonFile(*file);
    ASSERT_TRUE(json.ok()) << json.error();
    engine::Scene scene(name, false);  // never live: nothing awakes
    engine::SceneBuilder builder(engine.assets(), engine.components(), file->string());
    EXPECT_TRUE(builder.BuildScene(json.value(), scene)) << builder.ErrorText();
  }
}

}  // namespace
}  // namespace game
