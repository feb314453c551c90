#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

/// A tester's shortcut between scenes by their number in the build (0 the main menu, 1 the
/// level), loaded at once without the loading screen. A click calls "SwitchScene", which goes to
/// `sceneID`.
class SwitchSceneTest : public engine::Behaviour {
  TUMBLE_COMPONENT(SwitchSceneTest)

 public:
  int sceneID = 0;

  void Reflect(engine::Fields& f) override { f("sceneID", sceneID); }
  bool InvokeOperation(std::string_view name) override;

  /// The scene name of build number `sceneID`; empty for a number the build has no scene for.
  static std::string_view SceneName(int sceneID);
  /// Loads build scene `sceneID` directly. An unknown number logs a warning and loads nothing.
  static void SwitchScene(int sceneID);
};

}  // namespace game
