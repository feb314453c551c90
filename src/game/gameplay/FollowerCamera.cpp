#include "game/gameplay/FollowerCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/SingleInstance.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/PreferenceStore.h"
#include "game/data/DataManager.h"
#include "game/data/PreferenceKeys.h"
#include "game/replay/ReplaySystem.h"

namespace game {
namespace {
engine::SingleInstance<FollowerCamera, engine::kLatestWins> g_instance;
constexpr float kRayMargin = 0.15f;

float Wrap180(float degrees) {
  while (degrees > 180.0f) degrees -= 360.0f;
  while (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}
}  // namespace

FollowerCamera* FollowerCamera::Instance() { return g_instance.get(); }

float FollowerCamera::TurnFactor(float mouseSetting) {
  if (!std::isfinite(mouseSetting)) return 1.0f;
  return std::clamp(2.0f * mouseSetting, 0.1f, 2.0f);
}

glm::quat FollowerCamera::PivotRotation(float pitch, float yaw) {
  // Designer pitch down and yaw right are negative rotations about +X and +Y in a right-handed
  // frame.
  return engine::EulerToQuat({-pitch, -yaw, 0.0f});
}

void FollowerCamera::Reflect(engine::Fields& f) {
  f("cameraTransform", cameraTransform)("layerObstacles", layerObstacles)("clampRotationXMin", clampRotationXMin)(
      "clampRotationXMax", clampRotationXMax)("startDistanceZoom", startDistanceZoom)(
      "minDistanceZoom", minDistanceZoom)("maxDistanceZoom", maxDistanceZoom)("speed", speed)(
      "turnSpeedHor", turnSpeedHor)("turnSpeedVer", turnSpeedVer);
}

void FollowerCamera::Awake() {
  g_instance.Claim(*this);
  _distanceZoom = startDistanceZoom;
  const glm::vec3 euler = transform().eulerAngles();
  _rotationX = Wrap180(-euler.x);
  _rotationY = Wrap180(-euler.y);
  const DataManager* data = DataManager::Instance();
  _mouseID = (data && !data->IsMobile()) ? 1 : 0;
}

void FollowerCamera::OnDisable() { g_instance.Release(*this); }

void FollowerCamera::SetTargetTransform(engine::GameObject* target) {
  if (!target || !cameraTransform) return;
  engine::Transform& cam = cameraTransform->transform();
  const glm::vec3 cameraWorld = cam.position();
  _targetTransform = target;
  transform().SetPosition(target->transform().position());
  cam.SetPosition(cameraWorld);
  const glm::vec3 local = cam.localPosition();
  cam.SetLocalPosition({0.0f, 0.0f, local.z});
  _rotationY = 180.0f;
  _rotationX = 0.0f;
  transform().SetRotation(PivotRotation(_rotationX, _rotationY));
}

void FollowerCamera::Update() {
  // A replay steers its own view; turning and zooming then must not change the live camera's.
  if (ReplaySystem::Playing()) return;
  engine::GameObject* target = _targetTransform.get();
  if (!target || !cameraTransform) return;
  engine::Engine& e = engine::Engine::Get();
  engine::Transform& cam = cameraTransform->transform();
  const glm::vec3 targetPosition = target->transform().position();

  // 1. Obstacles between the target and the camera hold the camera in front of them.
  const glm::vec3 toCamera = cam.position() - targetPosition;
  const float distance = glm::length(toCamera);
  if (distance > 1e-5f) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(targetPosition, toCamera / distance, hit, distance + kRayMargin,
                                 layerObstacles.bits)) {
      cam.SetPosition(hit.point);
      _canMoveCamera = false;
    } else {
      _canMoveCamera = true;
    }
  } else {
    _canMoveCamera = true;
  }

  // 2. Follow, and glide to the zoom distance on the pivot's backward axis.
  transform().SetPosition(targetPosition);
  if (_canMoveCamera) {
    cam.LookAt(targetPosition, {0, 1, 0});
    const glm::vec3 p = cam.localPosition();
    const float t = std::clamp(speed * e.time().deltaTime(), 0.0f, 1.0f);
    cam.SetLocalPosition(p + (glm::vec3(p.x, p.y, _distanceZoom) - p) * t);
  }

  // 3. Turn while the turning button is held, at the pace of the fixed step (slower in slow motion).
  const engine::Input& input = e.input();
  if (input.GetMouseButtonDown(_mouseID)) {
    _turnFactor = TurnFactor(engine::PreferenceStore::Shared().GetFloat(preference_keys::kMouse, 0.5f));
  }
  if (input.GetMouseButton(_mouseID)) {
    const float step = e.time().fixedDeltaTime() * _turnFactor;
    _rotationY += input.GetAxis("Mouse X") * turnSpeedHor * step;
    _rotationX -= input.GetAxis("Mouse Y") * turnSpeedVer * step;
    _rotationX = std::clamp(_rotationX, clampRotationXMin, clampRotationXMax);
    transform().SetRotation(PivotRotation(_rotationX, _rotationY));
  }

  // 4. Zoom: scrolling up brings the camera closer.
  const float scroll = input.scrollDelta();
  if (scroll != 0.0f) _distanceZoom = std::clamp(_distanceZoom - scroll, minDistanceZoom, maxDistanceZoom);
}

}  // namespace game
