#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/flow/FlowSetup.h"

namespace engine {
class GameObject;
}

namespace game {

/// A control's way to remove an object: its click calls "Destroy", which removes `destroyObj`.
class DestroyObj : public engine::Behaviour {
  TUMBLE_COMPONENT(DestroyObj)

 public:
  engine::Ref<engine::GameObject> destroyObj;

  void Reflect(engine::Fields& f) override { f("destroyObj", destroyObj); }

  void ReflectOperations(engine::Operations& ops) override;
  void Destroy();

 private:
  UnsetSettingWarning _unset;
  bool _destroyed = false;
};

}  // namespace game
