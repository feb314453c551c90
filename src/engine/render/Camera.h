#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/CameraView.h"

namespace engine {

/// A perspective camera looking along its object's forward (−Z). Every enabled camera is drawn,
/// in order of `depth`, into its `viewport` (fractions of the screen from the bottom-left). Screen
/// points are pixels from the top-left of the whole screen, as the input state reports them.
class Camera : public Component {
  TUMBLE_COMPONENT(Camera)

  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  bool clearWithSky = true;  ///< false: drawn over the cameras before it

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The camera tagged "MainCamera" (else the first enabled camera); null when there is none.
  static Camera* main();

  /// The screen this camera draws to, in pixels (the window, the offscreen buffer, or 1280x720 when
  /// nothing is drawn).
  glm::ivec2 screenSize() const;
  int pixelWidth() const { return screenSize().x; }
  int pixelHeight() const { return screenSize().y; }
  /// Matrices and planes for this frame, from the object's current world pose.
  CameraView View() const;
  /// The ray from the near plane through a screen point.
  Ray ScreenPointToRay(glm::vec2 screenPoint) const;
  /// x, y in pixels from the top-left of the screen; z the distance in front of the camera.
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

 private:
  /// Where the viewport's top-left corner is on the screen, in pixels.
  glm::vec2 ViewportOrigin() const;
};

}  // namespace engine
