#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridConstraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };
std::span<const std::string_view> TumbleEnumNames(GridConstraint);

/// Places the children in cells of `cellSize`, row by row from the top-left, with `spacing`
/// between cells. As many columns as fit the inner width (`Flexible`), or a fixed number of
/// columns or rows (`constraintCount`). The block of cells is aligned by `childAlignment`.
class GridLayoutGroup : public LayoutGroup {
  TUMBLE_COMPONENT(GridLayoutGroup)

  const glm::vec2& cellSize() const { return _cellSize; }
  void SetCellSize(glm::vec2 size) { SetStamped(_cellSize, size); }
  const glm::vec2& spacing() const { return _spacing; }
  void SetSpacing(glm::vec2 spacing) { SetStamped(_spacing, spacing); }
  GridConstraint constraint() const { return _constraint; }
  void SetConstraint(GridConstraint constraint) { SetStamped(_constraint, constraint); }
  int constraintCount() const { return _constraintCount; }
  void SetConstraintCount(int count) { SetStamped(_constraintCount, count); }

  void Reflect(Fields& f) override;
  void Arrange(const UiRect& rect) override;
  /// Columns for `childCount` children in a group of inner width `innerWidth`.
  int ColumnsFor(int childCount, float innerWidth) const;

 private:
  glm::vec2 _cellSize{100.0f};
  glm::vec2 _spacing{0.0f};
  GridConstraint _constraint = GridConstraint::Flexible;
  int _constraintCount = 2;
};

}  // namespace engine
