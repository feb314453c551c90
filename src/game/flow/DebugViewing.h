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
/// the game is paused, so it shows whether frames advance in game time), the global time scale and
/// the audio pause. `overlay` is the part shown and hidden by F3; it starts hidden, so
/// no player sees it unless asked for.
class DebugViewing : public engine::Behaviour {
  TUMBLE_COMPONENT(DebugViewing)

 public:
  static constexpr float kDegreesPerSecond = 30.0f;
  static constexpr engine::Key kToggleKey = engine::Key::F3;

  engine::Ref<engine::GameObject> cubeRotation;
  engine::Ref<engine::Text> timeScale;
  engine::Ref<engine::Text> audioPause;
  engine::Ref<engine::GameObject> overlay;

  void Reflect(engine::Fields& f) override {
    f("cubeRotation", cubeRotation)("timeScale", timeScale)("audioPause", audioPause)("overlay", overlay);
  }

  void Awake() override;
  void Update() override;

  /// "timeScale: 0.5" — the scale as the shortest decimal that reads back the same.
  static std::string TimeScaleText(float scale);
  static std::string AudioPauseText(bool paused);

 private:
  UnsetSettingWarning _unset;
};

}  // namespace game
