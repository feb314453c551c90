#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/draw/UiDrawList.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

class RectTransform;

/// Space kept free inside a layout group's rectangle, in canvas units.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  void Reflect(Fields& f);
};

/// Base of the layout groups: places the active children that have a RectTransform, in sibling
/// order, by setting their anchors (to the group's top-left), positions and sizes. Runs in the
/// layout pass, before the children are laid out, so a child added this frame is placed before it
/// is first drawn. The settings are behind setters, which stamp the object when a value changes
/// (see RectTransform), so a still group is not arranged again.
class LayoutGroup : public Component {
 public:
  const RectOffset& padding() const { return _padding; }
  void SetPadding(const RectOffset& padding) { SetStamped(_padding, padding); }
  TextAnchor childAlignment() const { return _childAlignment; }
  void SetChildAlignment(TextAnchor alignment) { SetStamped(_childAlignment, alignment); }

  /// Places the children inside `rect` (the group's rectangle in its own units).
  virtual void Arrange(const UiRect& rect) = 0;

 protected:
  void ReflectLayoutGroup(Fields& f);
  std::vector<RectTransform*> LayoutChildren() const;
  /// Puts a child's top-left corner at `topLeft` (group units) with `size`.
  static void Place(RectTransform& child, const UiRect& groupRect, glm::vec2 topLeft, glm::vec2 size);
  float HorizontalShare() const { return static_cast<float>(static_cast<int>(_childAlignment) % 3) * 0.5f; }
  float VerticalShare() const { return static_cast<float>(static_cast<int>(_childAlignment) / 3) * 0.5f; }

  RectOffset _padding;
  TextAnchor _childAlignment = TextAnchor::UpperLeft;
};

}  // namespace engine
