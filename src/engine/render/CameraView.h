#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A half-line: `origin` plus a unit `direction`.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Everything the renderer and picking need of one perspective camera for one frame: matrices,
/// planes and the pixel size of the screen it draws to. Screen points are pixels from the top-left
/// corner of that screen (like screenshots and the input state).
struct CameraView {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< looks along its −Z, up +Y
  float fieldOfView = 60.0f;                   ///< vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  glm::ivec2 screenSize{1280, 720};
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};

  /// Fills `view` and `projection` from the other fields.
  static CameraView Perspective(glm::vec3 position, glm::quat rotation, float fieldOfViewDegrees, float nearPlane,
                                float farPlane, glm::ivec2 screenSize);
  /// A camera at `eye` looking at `target` with +Y up (for tests and tools).
  static CameraView LookAt(glm::vec3 eye, glm::vec3 target, float fieldOfViewDegrees, glm::ivec2 screenSize,
                           float nearPlane = 0.3f, float farPlane = 1000.0f);

  float aspect() const;
  glm::mat4 viewProjection() const { return projection * view; }
  glm::vec3 forward() const { return rotation * glm::vec3(0.0f, 0.0f, -1.0f); }

  /// The ray from the near plane through a screen point, pointing away from the camera.
  Ray ScreenPointToRay(glm::vec2 screenPoint) const;
  /// x, y: the pixel (from the top-left) where `world` appears; z: its distance in front of the
  /// camera along the view axis (negative behind it).
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
};

}  // namespace engine
