#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Fades and switches a whole subtree of the interface at once: `alpha` multiplies the colour of
/// every graphic below (animatable as "alpha"), `blocksRaycasts` off lets the pointer through all
/// of them, `interactable` off makes every control below non-interactable. Groups nest by
/// multiplying (alpha) and by "and" (the two switches). What the layout reads is behind setters,
/// which stamp the object when the value changes (see RectTransform).
class CanvasGroup : public Component {
  TUMBLE_COMPONENT(CanvasGroup)

  float alpha() const { return _alpha; }
  void SetAlpha(float alpha) { SetStamped(_alpha, alpha); }
  bool blocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { SetStamped(_blocksRaycasts, blocks); }
  bool interactable = true;

  void Reflect(Fields& f) override;

  /// Whether every enabled group above `object` (itself included) allows interaction.
  static bool AllowsInteraction(const GameObject& object);

 private:
  float _alpha = 1.0f;
  bool _blocksRaycasts = true;
};

}  // namespace engine
