/*
 * Turns a build number into a scene name by its place in a fixed table and loads that scene
 * directly, so the table's order decides what each number means.
 */
#include "game/flow/SwitchSceneTest.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "game/flow/SceneSwitch.h"

namespace game {

namespace {
// The build's scenes in build order.
constexpr std::array<std::string_view, 2> kBuildScenes{"MainMenu", "GameScene"};
}  // namespace

std::string_view SwitchSceneTest::SceneName(int sceneID) {
  // Checked while still signed, as -1 cast to size_t would become a huge index. With two entries,
  // 0 and 1 pass and 2 gives an empty name.
  if (sceneID < 0 || sceneID >= static_cast<int>(kBuildScenes.size())) return {};
  return kBuildScenes[static_cast<std::size_t>(sceneID)];
}

void SwitchSceneTest::SwitchScene(int sceneID) {
  const std::string_view name = SceneName(sceneID);
  if (name.empty()) {
    engine::Log::Warning("No scene number " + std::to_string(sceneID) + " in the build: nothing loaded");
    return;
  }
  LoadSceneDirectly(std::string(name));
}

void SwitchSceneTest::ReflectOperations(engine::Operations& ops) { ops("SwitchScene", &SwitchSceneTest::SwitchScene); }

}  // namespace game
