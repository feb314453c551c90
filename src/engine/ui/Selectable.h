#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

/// Base of the controls (button, toggle, slider, dropdown): the interactable switch and the colour
/// tint of `targetGraphic` (the graphic on the same object when unset) for the normal, highlighted
/// (pointer over), pressed and disabled states. The tint multiplies the graphic's own colour and is
/// refreshed every frame, so `interactable` may be set at any time.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  glm::vec4 normalColor{1.0f};
  glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Interactable, enabled on an active object and not under a non-interactable CanvasGroup: the
  /// only state in which a control reacts.
  bool IsInteractable() const;
  bool isPointerInside() const { return _inside; }
  bool isPointerDown() const { return _down; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;

 protected:
  void ReflectSelectable(Fields& f);
  void ApplyTint();

 private:
  bool _inside = false;
  bool _down = false;
};

}  // namespace engine
