/*
 * Registers the canvas with the UiSystem while it is enabled and works out how many screen pixels
 * one canvas unit takes. The player's interface scale is applied on top of the scale that fits the
 * reference resolution.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Reflect(Fields& f) {
  f("referenceResolution", referenceResolution)("matchWidthOrHeight", matchWidthOrHeight)("sortingOrder", sortingOrder)(
      "minimumSize", minimumSize);
}

void Canvas::OnEnable() {
  if (auto* ui = FindSubsystem<UiSystem>()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (auto* ui = FindSubsystem<UiSystem>()) ui->RemoveCanvas(this);
}

float Canvas::ScaleFor(glm::vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  // Blending logarithms makes opposite ratios cancel: twice the width and half the height at a
  // match of 0.5 give 1, where a plain average would give 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::ScaleFor(glm::vec2 screen, float factor) const {
  const float base = ScaleFor(screen);
  if (factor > 1.0f) {
    const glm::vec2 units = screen / base;  // at the designed size
    for (int axis = 0; axis < 2; ++axis) {
      // With 800 units of room and a minimum of 640, a factor of 1.5 drops to 1.25; with a minimum
      // of 1000 it stops at 1. The tighter axis decides.
      if (minimumSize[axis] > 0.0f) factor = std::min(factor, std::max(1.0f, units[axis] / minimumSize[axis]));
    }
  }
  return base * factor;
}

}  // namespace engine
