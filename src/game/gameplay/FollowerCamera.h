#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

/// The level's orbit camera. It sits on a pivot kept on the figure's follow target; the camera is
/// a child of the pivot on its backward axis at the zoom distance, looking at the target. Dragging
/// turns the pivot, the wheel zooms, a ray from the target pulls the camera in front of obstacles.
///
/// Angles follow the designers' convention: positive pitch looks down on the target, positive yaw
/// turns to the right seen from above. The engine's axes (forward −Z, right-handed) are converted
/// in PivotRotation, so "backward" is the pivot's local +Z.
class FollowerCamera : public engine::Behaviour {
  TUMBLE_COMPONENT(FollowerCamera)

 public:
  engine::Ref<engine::GameObject> cameraTransform;
  engine::LayerMask layerObstacles{1};  // Default
  float clampRotationXMin = -15.0f;
  float clampRotationXMax = 75.0f;
  float startDistanceZoom = 2.0f;
  float minDistanceZoom = 2.0f;
  float maxDistanceZoom = 15.0f;
  float speed = 5.0f;
  float turnSpeedHor = 100.0f;
  float turnSpeedVer = 60.0f;

  static FollowerCamera* Instance();
  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void OnDisable() override;
  void Update() override;

  engine::GameObject* TargetTransform() const { return _targetTransform.get(); }
  /// Hands the camera a new target (null changes nothing): yaw 180, level pitch, glide to zoom.
  void SetTargetTransform(engine::GameObject* target);

  float distanceZoom() const { return _distanceZoom; }
  float rotationX() const { return _rotationX; }
  float rotationY() const { return _rotationY; }
  bool canMoveCamera() const { return _canMoveCamera; }
  int mouseId() const { return _mouseID; }

  static glm::quat PivotRotation(float pitch, float yaw);
  /// How much faster than designed a drag turns the camera, from the settings' Mouse slider (0–1,
  /// designed speed at its middle, 0.5): 0.1× to 2×. Read when a drag begins, so a change made in
  /// the settings panel counts from the next drag.
  static float TurnFactor(float mouseSetting);

 private:
  engine::Ref<engine::GameObject> _targetTransform;
  float _distanceZoom = 2.0f;
  float _rotationY = 0.0f;
  float _rotationX = 0.0f;
  bool _canMoveCamera = true;
  int _mouseID = 0;
  float _turnFactor = 1.0f;
};

}  // namespace game
