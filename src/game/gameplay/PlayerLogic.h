#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class Rigidbody;
class Template;
}  // namespace engine

namespace game {

class BodyPartsLogic;

/// The figure's root: keeps it posed by its idle animation until the first push, then hands it to
/// physics, watches it until it rests (in real time) and has it replaced at the spawn point at the
/// cost of a heart, or left lying on the last heart. Also plays the throttled hit sound and hands
/// the camera its target.
class PlayerLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(PlayerLogic)

 public:
  static constexpr float kRestSpeed = 0.2f;
  static constexpr int kRestSamples = 15;
  static constexpr float kRestSampleSeconds = 0.2f;

  engine::Ref<engine::GameObject> targetForCamera;
  std::vector<engine::Asset<engine::AudioClip>> hitClips;
  std::string nameAnimation = "Idle";
  std::int32_t numberAnimations = 1;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void SoundHit();
  void PlayerIsKinematic(bool onOff);
  void PlayerDestroy();
  void PlayerResetHealth();
  /// The idle state to play: the base name, or the base name, a space and the variant number.
  std::string AnimationName();

  bool isHit() const { return _isHit; }
  const std::vector<engine::Ref<BodyPartsLogic>>& bodyParts() const { return _bodyPartsLogics; }
  int restSamples() const { return _stepWait; }

 private:
  engine::Routine WaitStopMoving();

  engine::Ref<engine::Animator> _animator;
  std::vector<engine::Ref<BodyPartsLogic>> _bodyPartsLogics;
  bool _isHit = false;
  engine::Ref<engine::Rigidbody> _rigidbodyWaitStop;
  double _timeToSoundHit = 0.0;
  engine::Ref<engine::AudioSource> _audioSource;
  int _stepWait = 0;
};

}  // namespace game
