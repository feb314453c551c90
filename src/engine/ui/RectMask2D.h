#pragma once

#include "engine/core/Component.h"

namespace engine {

/// Clips the element's descendants to its rectangle (the screen-aligned bounds of it), both where
/// they draw and where they take the pointer. Scroll views put one on their viewport.
class RectMask2D : public Component {
  TUMBLE_COMPONENT(RectMask2D)
};

}  // namespace engine
