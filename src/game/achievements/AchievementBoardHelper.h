#pragma once

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/achievements/AchievementSO.h"

namespace game {

/// What a board row shows of an achievement's progress.
struct AchievementProgressView {
  /// "3/10"; "Done" for an achievement whose target is not above 0 (there is nothing to count).
  std::string text;
  /// 0 … 1; 0 without a progress record.
  float fill = 0.0f;
  bool done = false;
};

/// `points` limited to the target (and to −1 from below), as "points/target" with the fraction
/// filled. −1 (no progress record) reads "-1/target" with an empty bar.
AchievementProgressView ProgressView(std::int32_t points, std::int32_t pointToOpen);

/// One row of the achievement board: picture, name, description, progress text and bar, and a
/// mark (with the bar in `colorDone`) once the target is reached.
class AchievementBoardHelper : public engine::Behaviour {
  TUMBLE_COMPONENT(AchievementBoardHelper)

 public:
  // --- designer settings
  /// An achievement without a picture keeps the picture the template gives this image.
  engine::Ref<engine::Image> imageAchievement;
  engine::Ref<engine::Text> nameAchievement;
  engine::Ref<engine::Text> descriptionAchievement;
  engine::Ref<engine::Text> textProgress;
  engine::Ref<engine::Image> imageProgress;
  /// Shown once the target is reached (optional).
  engine::Ref<engine::GameObject> doneMark;
  glm::vec4 colorProgress{1.0f};
  glm::vec4 colorDone{1.0f};

  void Reflect(engine::Fields& f) override;

  void SetData(const AchievementSO& achievementSO, std::int32_t pointProgressGroup);
};

}  // namespace game
