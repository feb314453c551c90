#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace game {

/// A tester's shortcut between scenes by their number in the build (0 the main menu, 1 the
/// level), loaded at once without the loading screen. Bind a click to "SwitchScene" with the
/// number: `{"target": {"$ref": "Debug"}, "method": "SwitchScene", "int": 1}`.
class SwitchSceneTest : public engine::Behaviour {
  TUMBLE_COMPONENT(SwitchSceneTest)

 public:
  void ReflectOperations(engine::Operations& ops) override;

  /// The scene name of build number `sceneID`; empty for a number the build has no scene for.
  static std::string_view SceneName(int sceneID);
  /// Loads build scene `sceneID` directly. An unknown number logs a warning and loads nothing.
  void SwitchScene(int sceneID);
};

}  // namespace game
