#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Fades and switches a whole subtree of the interface at once: `alpha` multiplies the colour of
/// every graphic below (animatable as "alpha"), `blocksRaycasts` off lets the pointer through all
/// of them, `interactable` off makes every control below non-interactable. Groups nest by
/// multiplying (alpha) and by "and" (the two switches).
class CanvasGroup : public Component {
  TUMBLE_COMPONENT(CanvasGroup)

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  void Reflect(Fields& f) override;
  float* FindFloatProperty(std::string_view name) override;

  /// Whether every enabled group above `object` (itself included) allows interaction.
  static bool AllowsInteraction(const GameObject& object);
};

}  // namespace engine
