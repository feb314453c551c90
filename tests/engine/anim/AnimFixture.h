#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/anim/AnimationSetup.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Operations.h"
#include "support/EngineFixture.h"

namespace anim_testing {

/// Stands in for the interface layer's image (the animation tests build on the core alone): a
/// colour and a fill amount, offered to clips by the names that image offers them.
class Image : public engine::Component {
  TUMBLE_COMPONENT(Image)
  glm::vec4 color{1.0f};
  float fillAmount = 1.0f;

  void Reflect(engine::Fields& f) override { f.AnimatedColour("color", color).Animated("fillAmount", fillAmount); }
};

/// Takes the operations named in `handles` and writes them down in `calls`.
class OperationRecorder : public engine::Component {
  TUMBLE_COMPONENT(OperationRecorder)
  std::vector<std::string> handles;
  std::vector<std::string> calls;
  std::string disableOn;                          // this operation also switches the object's animator off
  std::function<void(const std::string&)> react;  // runs after each call is written down

  void ReflectOperations(engine::Operations& ops) override {
    for (const std::string& h : handles) ops(h, [this, h] { Record(h); });
  }
  void Record(const std::string& operation) {
    calls.push_back(operation);
    if (operation == disableOn) GetComponent<engine::Animator>()->SetEnabled(false);
    if (react) react(operation);
  }
};

/// An engine with the animation layer installed, the source tree's assets, and helpers to hand
/// animators state machines made from JSON text.
class AnimTest : public testing_support::EngineTest {
 protected:
  AnimTest() {
    engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());
    engine::RegisterAnimComponents(engine.components());
    engine.components().Register<Image>();
    engine::RegisterAnimAssets(engine.assets(), engine.components());
    engine.assets().SetRoots({TUMBLE_SOURCE_ASSET_DIR});
  }

  engine::Asset<engine::StateMachine> MachineFromText(const std::string& name, const char* text);
  engine::Asset<engine::StateMachine> LoadMachine(const std::string& name);
  engine::Animator* AddAnimator(engine::GameObject* object, engine::Asset<engine::StateMachine> machine);
};

}  // namespace anim_testing
