#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace testing_support {

/// Appends "<object>.<callback>" to a shared list for every lifecycle callback, so a test can
/// compare the order exactly.
class Recorder : public engine::Component {
  TUMBLE_COMPONENT(Recorder)
  std::vector<std::string>* journal = nullptr;
  std::string label;
  engine::Ref<engine::GameObject> other;
  engine::Ref<Recorder> otherRecorder;
  int counter = 0;

  void Reflect(engine::Fields& f) override {
    f("label", label)("other", other)("otherRecorder", otherRecorder)("counter", counter);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back((label.empty() ? gameObject().name() : label) + "." + what);
  }
};

/// A fresh engine per test with an empty live scene, the test component types registered, and
/// frame stepping at a fixed frame time.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    engine.components().Register<Recorder>();
    engine.scenes().ResetActive("Test");
  }
  engine::Scene& scene() { return engine.scenes().active(); }
  void Step(int frames = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) engine.RunFrame(dt);
  }
  /// Uses tests/fixtures/assets as the only asset root.
  void UseFixtureAssets() { engine.assets().SetRoots({std::string(TUMBLE_FIXTURE_DIR) + "/assets"}); }

  /// Declared before the engine so it outlives the callbacks the engine's teardown runs.
  std::vector<std::string> journal;
  engine::Engine engine;
};

}  // namespace testing_support
