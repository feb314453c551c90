#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

/// Stacks the children from the top down with `spacing` between them. With `childControlWidth`
/// each child takes the inner width (else keeps its own and is aligned by `childAlignment`); with
/// `childControlHeight` the inner height is shared out equally, otherwise each child keeps its own
/// height. The group does not resize itself: the game sizes a scroll view's content.
class VerticalLayoutGroup : public LayoutGroup {
  TUMBLE_COMPONENT(VerticalLayoutGroup)

  float spacing() const { return _spacing; }
  void SetSpacing(float spacing) { SetStamped(_spacing, spacing); }
  bool childControlWidth() const { return _childControlWidth; }
  void SetChildControlWidth(bool control) { SetStamped(_childControlWidth, control); }
  bool childControlHeight() const { return _childControlHeight; }
  void SetChildControlHeight(bool control) { SetStamped(_childControlHeight, control); }

  void Reflect(Fields& f) override;
  void Arrange(const UiRect& rect) override;

 private:
  float _spacing = 0.0f;
  bool _childControlWidth = true;
  bool _childControlHeight = false;
};

}  // namespace engine
