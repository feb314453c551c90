#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

/// A control's way to leave the scene: its click calls "SwitchScene", which goes to `sceneName`.
class SwitchSceneHelper : public engine::Behaviour {
  TUMBLE_COMPONENT(SwitchSceneHelper)

 public:
  std::string sceneName = "GameScene";

  void Reflect(engine::Fields& f) override { f("sceneName", sceneName); }
  void ReflectOperations(engine::Operations& ops) override;
  /// Goes to `sceneName` through the loading screen.
  void SwitchScene();
};

}  // namespace game
