#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A clickable control. A click (press and release over the button) while it is interactable
/// raises `onClick` and then runs the designer's `onClick` calls from JSON; a click on a
/// non-interactable button does nothing at all.
class Button : public Selectable, public PointerClickHandler {
  TUMBLE_COMPONENT(Button)

  Event<> onClick;
  std::vector<PersistentCall> onClickCalls;

  void Reflect(Fields& f) override;
  void OnPointerClick(PointerEventData& data) override;
  /// What a click does, for code that presses the button itself.
  void Press();
};

}  // namespace engine
