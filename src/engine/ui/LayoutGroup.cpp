/*
 * Provides what the layout groups share: picking the children that take part, and turning a wanted
 * corner and size into RectTransform settings.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RectOffset::Reflect(Fields& f) { f("left", left)("right", right)("top", top)("bottom", bottom); }

void LayoutGroup::ReflectLayoutGroup(Fields& f) { f("padding", _padding)("childAlignment", _childAlignment); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform().children()) {
    GameObject& object = child->gameObject();
    // A skipped child takes no place, so the siblings after it close the gap.
    if (!object.activeSelf() || object.destroying()) continue;
    if (auto* rt = object.GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

void LayoutGroup::Place(RectTransform& child, const UiRect& groupRect, glm::vec2 topLeft, glm::vec2 size) {
  child.SetAnchors(glm::vec2(0.0f, 1.0f));
  child.SetSizeDelta(size);
  // Anchored at the group's top-left corner; y grows upwards, so offsets downwards are negative.
  const glm::vec2 corner(groupRect.min.x, groupRect.max.y);
  // The position set below is that of the pivot, not the corner: a 100 x 40 child with a centred
  // pivot has it 50 right of and 20 below topLeft.
  const glm::vec2 pivotPoint = topLeft + glm::vec2(size.x * child.pivot().x, -size.y * (1.0f - child.pivot().y));
  child.SetAnchoredPosition(pivotPoint - corner);
}

}  // namespace engine
