#pragma once

#include "engine/core/Component.h"

namespace game {

/// On a control in any scene: opens or closes the settings panel of the persistent managers (bind
/// a Button's onClick to "Open" or "Close"). Without a panel nothing happens but one warning.
class SettingsButtonHelper : public engine::Behaviour {
  TUMBLE_COMPONENT(SettingsButtonHelper)

 public:
  void Open();
  void Close();
  void ReflectOperations(engine::Operations& ops) override;
};

}  // namespace game
