#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/flow/FlowSetup.h"

namespace engine {
class GameObject;
}

namespace game {

/// A panel toggle that takes its own object away as soon as it awakes: the toggle is retired from
/// play, but "OpenClose" stays bindable for a designer who brings it back.
class LBOpenClose : public engine::Behaviour {
  TUMBLE_COMPONENT(LBOpenClose)

 public:
  engine::Ref<engine::GameObject> LB;

  void Reflect(engine::Fields& f) override { f("LB", LB); }

  void Awake() override;
  void ReflectOperations(engine::Operations& ops) override;
  /// Shows `LB` when it is hidden, hides it when it is shown.
  void OpenClose();

 private:
  UnsetSettingWarning _unset;
};

}  // namespace game
