#include "game/flow/DebugViewing.h"

#include <charconv>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

std::string DebugViewing::TimeScaleText(float scale) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, scale).ptr;
  return "timeScale: " + std::string(buffer, end);
}

std::string DebugViewing::AudioPauseText(bool paused) {
  return std::string("audioPause: ") + (paused ? "True" : "False");
}

void DebugViewing::Awake() {
  if (overlay) overlay->SetActive(false);
}

void DebugViewing::Update() {
  engine::Engine& e = engine::Engine::Get();
  if (e.input().GetKeyDown(kToggleKey)) {
    if (overlay) {
      overlay->SetActive(!overlay->activeSelf());
    } else {
      _unset(*this, "overlay");
    }
  }
  if (overlay && !overlay->activeInHierarchy()) return;
  if (!cubeRotation || !timeScale || !audioPause) {
    _unset(*this, !cubeRotation ? "cubeRotation" : !timeScale ? "timeScale" : "audioPause");
  }
  if (cubeRotation) cubeRotation->transform().Rotate({0.0f, kDegreesPerSecond * e.time().deltaTime(), 0.0f});
  if (timeScale) timeScale->text = TimeScaleText(e.time().timeScale());
  if (audioPause) audioPause->text = AudioPauseText(engine::AudioListener::pause());
}

}  // namespace game
