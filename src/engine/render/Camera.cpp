/*
 * Links a camera to the render system's list while it is enabled, and converts between world
 * positions and pixels of the whole screen. Both conversions build a fresh CameraView from the
 * current transform and fields, then shift by the viewport's corner.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::Reflect(Fields& f) {
  f("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)("depth", depth)(
      "viewport", viewport)("clearWithSky", clearWithSky);
}

void Camera::OnEnable() { RenderSystem::Enlist(this); }
void Camera::OnDisable() { RenderSystem::Delist(this); }

// The first camera tagged MainCamera wins, else the first in the list; null when there is none, so
// callers must check.
Camera* Camera::main() {
  std::vector<Camera*> cameras;
  if (auto* system = FindSubsystem<RenderSystem>()) {
    cameras = system->cameras();
  } else if (Engine* engine = Engine::TryGet()) {
    // Without drawing (tests of game logic) the scene still has its cameras.
    for (Camera* c : engine->scenes().active().FindObjectsOfType<Camera>()) {
      if (c->isActiveAndEnabled()) cameras.push_back(c);
    }
  }
  for (Camera* c : cameras) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

glm::ivec2 Camera::screenSize() const {
  if (auto* system = FindSubsystem<RenderSystem>()) return system->screenSize();
  return {1280, 720};
}

CameraView Camera::View() const {
  const glm::ivec2 screen = screenSize();
  // The viewport's z and w are shares of the screen: 0.5 and 1 on 1280x720 give 640x720. Fractions
  // are cut off, and the minimum of 1 keeps a tiny viewport from having no pixels.
  const glm::ivec2 pixels = glm::max(glm::ivec2(glm::vec2(screen) * glm::vec2(viewport.z, viewport.w)), glm::ivec2(1));
  return CameraView::Perspective(transform().position(), transform().rotation(), fieldOfView, nearClipPlane,
                                 farClipPlane, pixels);
}

glm::vec2 Camera::ViewportOrigin() const {
  const glm::vec2 screen(screenSize());
  // Viewport y counts up from the bottom, screen y down from the top: y 0 with height 0.5 on 720
  // rows starts at row 360.
  return {viewport.x * screen.x, (1.0f - viewport.y - viewport.w) * screen.y};
}

// Screen points are pixels of the whole screen; a camera drawing into part of it works in the
// viewport's own pixels.
Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
  return View().ScreenPointToRay(screenPoint - ViewportOrigin());
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec3 local = View().WorldToScreenPoint(world);
  // Only x and y move by the origin; z passes through as the view gave it.
  return {glm::vec2(local) + ViewportOrigin(), local.z};
}

}  // namespace engine
