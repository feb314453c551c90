#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/GameSpeed.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
}  // namespace engine

namespace game {

/// The slow-motion switch of a level. The key E, or a control that calls "TimeSlow", toggles
/// between normal speed and slow motion; the time scale glides to its new value in real time and
/// the fixed physics step follows it, so the simulation keeps its resolution per scaled second.
/// The hourglass turns blue while time is slowed and a sound marks each toggle.
class SlowTimeLogic : public engine::Behaviour {
  TUMBLE_COMPONENT(SlowTimeLogic)

 public:
  static constexpr float kBaseFixedDeltaTime = game::kBaseFixedDeltaTime;
  /// A glide moves a thirtieth of its distance per step, one step per this much real time.
  static constexpr float kStepSeconds = 0.02f;
  static constexpr int kGlideSteps = 30;

  // Designer settings.
  engine::Ref<engine::Image> imageGlassHour;
  /// The keyboard hint; removed on touch devices, where there is no key to press.
  engine::Ref<engine::GameObject> key;
  engine::Ref<engine::AudioSource> audioSourceSlowTime;
  /// Unset clips fall back to the game's own toggle sounds once the audio layer can load them.
  engine::Asset<engine::AudioClip> slowingTime;
  engine::Asset<engine::AudioClip> unSlowingTime;
  float timeSlowedScale = 0.2f;

  void Reflect(engine::Fields& f) override;
  void ReflectOperations(engine::Operations& ops) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  /// Toggles slow motion and glides the time scale toward the new state's target.
  void TimeSlow();
  bool TimeSlowed() const { return _timeSlowed; }
  /// Sets the flag, plays its sound and colours the hourglass; the time scale is left alone.
  void SetTimeSlowed(bool value);

 private:
  engine::Routine ChangeTimeScale(float targetValue);

  bool _timeSlowed = false;
};

}  // namespace game
