/*
 * Lays children out in equal cells, filling a row before starting the one below. Arrange gets the
 * column count from ColumnsFor, derives the rows, aligns the whole block inside the padding and
 * passes each cell's corner to Place.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr std::array<std::string_view, 3> kConstraintNames{"Flexible", "FixedColumnCount", "FixedRowCount"};
}

std::span<const std::string_view> TumbleEnumNames(GridConstraint) { return kConstraintNames; }

void GridLayoutGroup::Reflect(Fields& f) {
  ReflectLayoutGroup(f);
  f("cellSize", _cellSize)("spacing", _spacing)("constraint", _constraint)("constraintCount", _constraintCount);
}

int GridLayoutGroup::ColumnsFor(int childCount, float innerWidth) const {
  const int count = std::max(1, _constraintCount);
  switch (_constraint) {
    case GridConstraint::FixedColumnCount:
      return count;
    case GridConstraint::FixedRowCount:
      // Rounded up so that no child is left over: 7 children in 3 rows give (7 + 2) / 3 = 3
      // columns.
      return std::max(1, (childCount + count - 1) / count);
    case GridConstraint::Flexible:
      break;
  }
  const float step = _cellSize.x + _spacing.x;
  // Such a step cannot be divided by, so all children go into one row.
  if (step <= 0.0f) return std::max(1, childCount);
  // The last column needs no gap after it, hence the added spacing: cells of 100 with spacing 10
  // fit 3 times into 320, as 330 / 110 = 3. The 0.001 keeps an exact fit from being lost to
  // rounding.
  return std::max(1, static_cast<int>(std::floor((innerWidth + _spacing.x + 0.001f) / step)));
}

void GridLayoutGroup::Arrange(const UiRect& rect) {
  const std::vector<RectTransform*> children = LayoutChildren();
  if (children.empty()) return;
  const glm::vec2 inner = rect.size() - glm::vec2(_padding.left + _padding.right, _padding.top + _padding.bottom);
  const int n = static_cast<int>(children.size());
  // Capped so that alignment counts used columns only; 2 children with room for 5 are centred as a
  // pair.
  const int columns = std::min(ColumnsFor(n, inner.x), n);
  const int rows = (n + columns - 1) / columns;
  const glm::vec2 block(static_cast<float>(columns) * _cellSize.x + static_cast<float>(columns - 1) * _spacing.x,
                        static_cast<float>(rows) * _cellSize.y + static_cast<float>(rows - 1) * _spacing.y);
  const glm::vec2 origin(rect.min.x + _padding.left + (inner.x - block.x) * HorizontalShare(),
                         rect.max.y - _padding.top - (inner.y - block.y) * VerticalShare());
  for (int i = 0; i < n; ++i) {
    const int column = i % columns, row = i / columns;
    const glm::vec2 topLeft(origin.x + static_cast<float>(column) * (_cellSize.x + _spacing.x),
                            origin.y - static_cast<float>(row) * (_cellSize.y + _spacing.y));
    Place(*children[static_cast<std::size_t>(i)], rect, topLeft, _cellSize);
  }
}

}  // namespace engine
