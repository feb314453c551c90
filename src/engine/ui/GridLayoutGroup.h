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

  glm::vec2 cellSize{100.0f};
  glm::vec2 spacing{0.0f};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void Reflect(Fields& f) override;
  void Arrange(const UiRect& rect) override;
  /// Columns for `childCount` children in a group of inner width `innerWidth`.
  int ColumnsFor(int childCount, float innerWidth) const;
};

}  // namespace engine
