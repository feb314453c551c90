/*
 * Keeps the graphic's enabled state in step with the on/off value.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::Reflect(Fields& f) {
  ReflectSelectable(f);
  f("isOn", _isOn)("graphic", graphic)("onValueChanged", onValueChangedCalls);
}

// Reflect can set _isOn without touching the graphic, so the two are matched here.
void Toggle::Start() { ShowGraphic(); }

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::SetIsOn(bool on) {
  // Also ends the recursion when a listener sets the value it was just given.
  if (on == _isOn) return;
  _isOn = on;
  ShowGraphic();
  // Listeners run after the value and graphic have changed, so isOn() already agrees with the
  // argument.
  onValueChanged.Raise(on);
  InvokeAll(onValueChangedCalls);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (graphic) graphic->SetEnabled(_isOn);
}

}  // namespace engine
