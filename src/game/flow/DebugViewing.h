#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowSetup.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// A debug overlay: a cube that spins at 30° per second of game time (it stands still whenever
/// the game is paused, so it shows whether frames advance in game time), the global time scale,
/// the audio pause and the frame rate. `overlay` is the part shown and hidden by F3; it starts
/// hidden, so no player sees it unless asked for.
///
/// The frame rate is smoothed over the unscaled frame time (slow motion and pauses do not change
/// it), with a time constant of `kFrameRateSmoothing` seconds, so the figure is steady enough to
/// read; it follows the frames while hidden too, so it is right the moment it is shown. A headless
/// run's fixed frame time gives its exact rate.
class DebugViewing : public engine::Behaviour {
  TUMBLE_COMPONENT(DebugViewing)

 public:
  static constexpr float kDegreesPerSecond = 30.0f;
  static constexpr engine::Key kToggleKey = engine::Key::F3;
  static constexpr float kFrameRateSmoothing = 0.5f;

  engine::Ref<engine::GameObject> cubeRotation;
  engine::Ref<engine::Text> timeScale;
  engine::Ref<engine::Text> audioPause;
  engine::Ref<engine::Text> frameRate;
  engine::Ref<engine::GameObject> overlay;

  void Reflect(engine::Fields& f) override {
    f("cubeRotation", cubeRotation)("timeScale", timeScale)("audioPause", audioPause)("frameRate", frameRate)("overlay",
                                                                                                              overlay);
  }

  void Awake() override;
  void Update() override;

  /// "timeScale: 0.5" — the scale as the shortest decimal that reads back the same.
  static std::string TimeScaleText(float scale);
  static std::string AudioPauseText(bool paused);
  /// "fps: 60" — frames per second, to the nearest whole frame.
  static std::string FrameRateText(float framesPerSecond);
  /// The smoothed frames per second so far; 0 before the first frame with a frame time.
  float smoothedFrameRate() const;

 private:
  void FollowFrameTime(float unscaledDelta);

  UnsetSettingWarning _unset;
  float _smoothedFrameTime = 0.0f;  // seconds; 0 until the first frame
};

}  // namespace game
