/*
 * Sends pointer clicks and presses from code down one path, which raises the event first and then
 * runs the stored calls.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"

namespace engine {

void Button::Reflect(Fields& f) {
  ReflectSelectable(f);
  f("onClick", onClickCalls);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Raise();
  InvokeAll(onClickCalls);
}

}  // namespace engine
