#include "engine/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void VerticalLayoutGroup::Reflect(Fields& f) {
  ReflectLayoutGroup(f);
  f("spacing", spacing)("childControlWidth", childControlWidth)("childControlHeight", childControlHeight);
}

void VerticalLayoutGroup::Arrange(const UiRect& rect) {
  const std::vector<RectTransform*> children = LayoutChildren();
  if (children.empty()) return;
  const glm::vec2 inner = rect.size() - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
  const float n = static_cast<float>(children.size());
  const float sharedHeight = std::max(0.0f, (inner.y - spacing * (n - 1.0f)) / n);

  std::vector<glm::vec2> sizes;
  float total = 0.0f;
  for (RectTransform* child : children) {
    const glm::vec2 own = child->rect().size();
    const glm::vec2 size(childControlWidth ? inner.x : own.x, childControlHeight ? sharedHeight : own.y);
    sizes.push_back(size);
    total += size.y;
  }
  total += spacing * (n - 1.0f);
  float y = rect.max.y - padding.top - std::max(0.0f, inner.y - total) * VerticalShare();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const float x = rect.min.x + padding.left + (inner.x - sizes[i].x) * HorizontalShare();
    Place(*children[i], rect, {x, y}, sizes[i]);
    y -= sizes[i].y + spacing;
  }
}

}  // namespace engine
