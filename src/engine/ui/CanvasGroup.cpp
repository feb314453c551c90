#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::Reflect(Fields& f) {
  f("alpha", _alpha)("interactable", interactable)("blocksRaycasts", _blocksRaycasts);
}

// The animator stamps the object when it writes through this.
float* CanvasGroup::FindFloatProperty(std::string_view name) { return name == "alpha" ? &_alpha : nullptr; }

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (g->enabled() && !g->interactable) return false;
    }
  }
  return true;
}

}  // namespace engine
