#pragma once

#include <cstdint>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Image;
class Template;
class Text;
}  // namespace engine

namespace game {

/// Turns clicks (mouse mode) or taps (touch mode) into thrown copies of the chosen ball, aimed
/// along the camera ray through the pointer, and keeps the figure's stock of balls.
class ShootLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(ShootLogic)

 public:
  /// A touch shot: lifted within this long of touching down, and this long after the previous one.
  static constexpr double kTapWindow = 0.3;
  static constexpr double kTouchShotGap = 0.15;

  engine::Ref<engine::Text> textCurrentNumberBalls;
  engine::Ref<engine::Image> imageBall;
  std::int32_t numberBalls = 30;

  static ShootLogic* Instance();
  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  std::int32_t CurrentNumberBalls() const { return _currentNumberBalls; }
  void SetCurrentNumberBalls(std::int32_t value);
  void RefillNumberSnowBalls() { SetCurrentNumberBalls(numberBalls); }
  bool touchMode() const { return _touchMode; }

 private:
  void SetBall();
  void Shoot();
  void ShootMobile();
  bool IsPointerOverUIObject(int fingerId) const;
  bool PointerOverInterface() const;
  void SpawnBall();

  engine::Asset<engine::Template> _currentPrefabBall;
  std::int32_t _currentNumberBalls = 0;
  engine::Ref<engine::Camera> _camera;
  double _timeTouchMobile = 0.0;
  double _timeLastShootMobile = 0.0;
  // Whether the finger went down on the interface. Asked when it lifts, the interface may already
  // have changed under it (a button it pressed hides its panel), and the tap would throw a ball.
  bool _touchBeganOverInterface = false;
  bool _touchMode = true;
};

}  // namespace game
