#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::Reflect(Fields& f) {
  // The animator stamps the object when it writes the alpha.
  f.Animated("alpha", _alpha)("interactable", interactable)("blocksRaycasts", _blocksRaycasts);
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (g->enabled() && !g->interactable) return false;
    }
  }
  return true;
}

}  // namespace engine
