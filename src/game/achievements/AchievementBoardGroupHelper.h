#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/achievements/AchievementGroupSO.h"

namespace game {

class AchievementBoardLogic;

/// A group button of the achievement board: shows the group's name; a click shows that group's
/// achievements. The chosen group's button takes `colorChosen`.
class AchievementBoardGroupHelper : public engine::Behaviour {
  TUMBLE_COMPONENT(AchievementBoardGroupHelper)

 public:
  // --- designer settings
  engine::Ref<engine::Text> textNameGroup;
  /// Tinted `colorChosen` while its group is the one shown, `colorIdle` otherwise (optional).
  engine::Ref<engine::Image> background;
  glm::vec4 colorIdle{1.0f};
  glm::vec4 colorChosen{1.0f};

  void Reflect(engine::Fields& f) override;

  void SetData(engine::Asset<AchievementGroupSO> achievementGroupSO, AchievementBoardLogic* achievementBoardLogic);
  void SetChosen(bool chosen);
  const engine::Asset<AchievementGroupSO>& group() const { return _achievementGroupSO; }

 private:
  void Click();

  engine::Asset<AchievementGroupSO> _achievementGroupSO;
  engine::Ref<AchievementBoardLogic> _achievementBoardLogic;
  bool _listening = false;
};

}  // namespace game
