#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/flow/FlowSetup.h"

namespace engine {
class GameObject;
}

namespace game {

/// Shows the control hint of the input kind being played: `helperPC` for the mouse,
/// `helperMobile` for touch. Decided in Start, so the data manager has loaded whatever scene
/// order the objects came in.
class HelperLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(HelperLogic)

 public:
  engine::Ref<engine::GameObject> helperPC;
  engine::Ref<engine::GameObject> helperMobile;

  void Reflect(engine::Fields& f) override { f("helperPC", helperPC)("helperMobile", helperMobile); }

  void Start() override;
  void OnDestroy() override;

  /// The text of the hint shown by the latest helper that chose one; empty when none is shown.
  static std::string ShownHintText();

 private:
  UnsetSettingWarning _unset;
};

}  // namespace game
