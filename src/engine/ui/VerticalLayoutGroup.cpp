/*
 * Lays out children as a column in two passes: the first settles sizes and their total, the second
 * places each child from the top, since alignment needs the total first.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void VerticalLayoutGroup::Reflect(Fields& f) {
  ReflectLayoutGroup(f);
  f("spacing", _spacing)("childControlWidth", _childControlWidth)("childControlHeight", _childControlHeight);
}

void VerticalLayoutGroup::Arrange(const UiRect& rect) {
  const std::vector<RectTransform*> children = LayoutChildren();
  if (children.empty()) return;
  const glm::vec2 inner = rect.size() - glm::vec2(_padding.left + _padding.right, _padding.top + _padding.bottom);
  const float n = static_cast<float>(children.size());
  // With inner height 110, spacing 10 and 3 children, each gets (110 - 20) / 3 = 30; gaps wider
  // than the inner height give 0.
  const float sharedHeight = std::max(0.0f, (inner.y - _spacing * (n - 1.0f)) / n);

  std::vector<glm::vec2> sizes;
  float total = 0.0f;
  for (RectTransform* child : children) {
    const glm::vec2 own = child->rect().size();
    const glm::vec2 size(_childControlWidth ? inner.x : own.x, _childControlHeight ? sharedHeight : own.y);
    sizes.push_back(size);
    total += size.y;
  }
  total += _spacing * (n - 1.0f);
  // Here y grows upwards. Children taller in total than the inner height leave no slack to share,
  // so they start at the top padding and overrun the bottom.
  float y = rect.max.y - _padding.top - std::max(0.0f, inner.y - total) * VerticalShare();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const float x = rect.min.x + _padding.left + (inner.x - sizes[i].x) * HorizontalShare();
    Place(*children[i], rect, {x, y}, sizes[i]);
    y -= sizes[i].y + _spacing;
  }
}

}  // namespace engine
