#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

/// The root of an interface drawn over the scene. Its object's rectangle covers the screen; the
/// canvas scales from `referenceResolution` so that the layout holds at any window size, matching
/// the width and the height by `matchWidthOrHeight` (0: width only, 1: height only, 0.5: halfway
/// on a log scale). Canvases draw in `sortingOrder` (then in the order they were enabled), each
/// in hierarchy order, so later siblings draw over earlier ones and take the pointer first.
class Canvas : public Component {
  TUMBLE_COMPONENT(Canvas)

  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;
  /// The canvas units its layout needs (0: no need on that axis). The player's interface scale is
  /// held back on this canvas as far as keeps this much room on the screen, but never below the
  /// designed size: a crowded screen grows less rather than overlapping itself.
  glm::vec2 minimumSize{0.0f};

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// Screen pixels per canvas unit for a screen of `screenSize` pixels.
  float ScaleFor(glm::vec2 screenSize) const;
  /// The same with the interface scale `factor` applied as far as `minimumSize` allows.
  float ScaleFor(glm::vec2 screenSize, float factor) const;
  /// As of the last layout.
  float scaleFactor() const { return _scale; }
  void SetScaleFactor(float scale) { _scale = scale; }

 private:
  float _scale = 1.0f;
};

}  // namespace engine
