#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// An on/off control: a click flips `isOn` while interactable. `graphic` (the check mark) is shown
/// only while on. `onValueChanged` is raised with the new value only when the value changes.
class Toggle : public Selectable, public PointerClickHandler {
  TUMBLE_COMPONENT(Toggle)

  Ref<Graphic> graphic;
  Event<bool> onValueChanged;
  std::vector<PersistentCall> onValueChangedCalls;

  void Reflect(Fields& f) override;
  void Start() override;
  void OnPointerClick(PointerEventData& data) override;

  bool isOn() const { return _isOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

 private:
  void ShowGraphic();
  bool _isOn = true;
};

}  // namespace engine
