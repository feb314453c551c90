/*
 * Keeps a control's hover and press flags from pointer events and turns them, with IsInteractable,
 * into a tint on the target graphic. ApplyTint runs after each accepted event and again every
 * Update, which picks up changes that send no event, such as a CanvasGroup being switched off.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::ReflectSelectable(Fields& f) {
  f("interactable", interactable)("targetGraphic", targetGraphic)("normalColor", normalColor)(
      "highlightedColor", highlightedColor)("pressedColor", pressedColor)("disabledColor", disabledColor);
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
  // Cleared here so that the control does not come back highlighted or pressed when enabled again.
  _inside = _down = false;
  if (targetGraphic) targetGraphic->SetTint(normalColor);
}

void Selectable::Update() { ApplyTint(); }

void Selectable::ApplyTint() {
  if (!targetGraphic) return;
  // The order is the priority: disabled beats pressed, and pressed beats highlighted.
  if (!IsInteractable()) {
    targetGraphic->SetTint(disabledColor);
  } else if (_down) {
    targetGraphic->SetTint(pressedColor);
  } else if (_inside) {
    targetGraphic->SetTint(highlightedColor);
  } else {
    targetGraphic->SetTint(normalColor);
  }
}

void Selectable::OnPointerEnter(PointerEventData&) {
  _inside = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  _inside = false;
  ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  _down = true;
  ApplyTint();
}

// Does not test IsInteractable, so a control disabled during a press still lets go of it.
void Selectable::OnPointerUp(PointerEventData&) {
  _down = false;
  ApplyTint();
}

}  // namespace engine
