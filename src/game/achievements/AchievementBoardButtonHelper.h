#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace game {

/// On a control in any scene: opens or closes the board of the achievements controller, which
/// outlives the scene (bind a Button's onClick to "Open" or "Close"). Without a controller or a
/// board nothing happens but one warning.
class AchievementBoardButtonHelper : public engine::Behaviour {
  TUMBLE_COMPONENT(AchievementBoardButtonHelper)

 public:
  void Open();
  void Close();
  void ReflectOperations(engine::Operations& ops) override;
};

}  // namespace game
