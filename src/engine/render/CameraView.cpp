/*
 * Builds the view and projection matrices of a perspective camera and uses them to convert between
 * world points and screen pixels. LookAt only works out a rotation and hands over to Perspective,
 * which clamps its input and fills the matrices. The two conversions read the stored matrices and
 * screenSize, so changing the pose, angle or planes afterwards has no effect on them until the
 * camera is built again.
 */
#include "engine/render/CameraView.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

float CameraView::aspect() const {
  return screenSize.y > 0 ? static_cast<float>(screenSize.x) / static_cast<float>(screenSize.y) : 1.0f;
}

CameraView CameraView::Perspective(glm::vec3 position, glm::quat rotation, float fieldOfViewDegrees, float nearPlane,
                                   float farPlane, glm::ivec2 screenSize) {
  CameraView c;
  c.position = position;
  c.rotation = glm::normalize(rotation);
  c.fieldOfView = std::clamp(fieldOfViewDegrees, 1.0f, 179.0f);
  c.nearPlane = std::max(nearPlane, 1e-4f);
  // Far has to stay beyond near, because the projection divides by their difference.
  c.farPlane = std::max(farPlane, c.nearPlane * 1.001f);
  // Has to be set before aspect() is read below; at least one pixel each way also keeps
  // ScreenPointToRay from dividing by zero.
  c.screenSize = glm::max(screenSize, glm::ivec2(1));
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(c.rotation);
  c.view = glm::inverse(world);
  c.projection = glm::perspective(glm::radians(c.fieldOfView), c.aspect(), c.nearPlane, c.farPlane);
  return c;
}

CameraView CameraView::LookAt(glm::vec3 eye, glm::vec3 target, float fieldOfViewDegrees, glm::ivec2 screenSize,
                              float nearPlane, float farPlane) {
  const glm::vec3 offset = target - eye;
  const glm::vec3 dir = glm::length(offset) > 1e-6f ? glm::normalize(offset) : glm::vec3(0, 0, -1);
  // Within about 2.5 degrees of vertical, +Y is nearly parallel to dir and cannot fix the roll, so
  // −Z serves as up.
  const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
  const glm::quat rotation = glm::quatLookAtRH(dir, up);
  return Perspective(eye, rotation, fieldOfViewDegrees, nearPlane, farPlane, screenSize);
}

Ray CameraView::ScreenPointToRay(glm::vec2 screenPoint) const {
  // Pixel y grows downwards and NDC y upwards, hence the flip: on a 1280x720 screen (0, 0) becomes
  // (-1, 1) and (640, 360) becomes (0, 0).
  const glm::vec2 ndc(screenPoint.x / static_cast<float>(screenSize.x) * 2.0f - 1.0f,
                      1.0f - screenPoint.y / static_cast<float>(screenSize.y) * 2.0f);
  const glm::mat4 inverse = glm::inverse(viewProjection());
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 CameraView::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec4 eye = view * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projection * eye;
  const float depth = -eye.z;
  // A point in the camera's own plane has w = 0 and no place on the screen.
  if (std::abs(clip.w) < 1e-12f) return {0.0f, 0.0f, depth};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(screenSize.x),
          (0.5f - ndc.y * 0.5f) * static_cast<float>(screenSize.y), depth};
}

}  // namespace engine
