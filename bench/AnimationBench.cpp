// Animation cost per frame: 100 figures playing their idle states (seven additive rotation tracks
// each, sampled and written) and 30 hearts, advanced by the animation system. The baseline writes
// the same number of local rotations directly, with no sampling or state machine, in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSetup.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

constexpr int kFigures = 100;
constexpr int kHearts = 30;
// Each pair is a part and its parent, and an empty parent means the figure's root. A parent has to
// stand above its children, because World looks it up by name while it is still creating the
// parts.
const char* const kParts[][2] = {{"BodyDown", ""},
                                 {"BodyTop", "BodyDown"},
                                 {"Head", "BodyTop"},
                                 {"LeftTopHand", "BodyTop"},
                                 {"LeftHand", "LeftTopHand"},
                                 {"RightTopHand", "BodyTop"},
                                 {"RightHand", "RightTopHand"},
                                 {"LeftTopLeg", "BodyDown"},
                                 {"LeftLeg", "LeftTopLeg"},
                                 {"RightTopLeg", "BodyDown"},
                                 {"RightLeg", "RightTopLeg"}};
const char* const kIdle[] = {"Idle", "Idle 1", "Idle 2"};

// The engine owns the subsystem and the scene objects, so system and parts are plain pointers,
// good only while this World lives. Both benchmarks build the same World outside their timed
// loops, so setup is not measured.
struct World {
  Engine engine;
  AnimationSystem* system = nullptr;
  std::vector<Transform*> parts;

  World() {
    system = &engine.AddSubsystem(std::make_unique<AnimationSystem>());
    RegisterAnimComponents(engine.components());
    engine.components().Register<Image>();
    RegisterAnimAssets(engine.assets(), engine.components());
    engine.assets().SetRoots({TUMBLE_SOURCE_ASSET_DIR});
    engine.scenes().ResetActive("Bench");
    Scene& scene = engine.scenes().active();
    auto figure = engine.assets().Load<StateMachine>("anim/figure");
    auto heart = engine.assets().Load<StateMachine>("anim/heart");
    for (int f = 0; f < kFigures; ++f) {
      GameObject* root = scene.CreateObject("Figure");
      for (const auto& [name, parent] : kParts) {
        Transform* under = *parent ? root->transform().FindDeep(parent) : &root->transform();
        // Parts are stored figure by figure in kParts order, eleven at a time: index 25 is entry 3
        // (LeftTopHand) of figure 2. The baseline's i % 11 relies on this.
        parts.push_back(&scene.CreateObject(name, under)->transform());
      }
      auto* animator = root->AddComponent<Animator>();
      if (figure) animator->stateMachine = figure.value();
      // The idles are dealt out in turn, so of 100 figures 34 play "Idle" and 33 each play the
      // other two.
      animator->Play(kIdle[f % 3]);
    }
    for (int h = 0; h < kHearts; ++h) {
      GameObject* object = scene.CreateObject("Heart");
      object->AddComponent<Image>();
      auto* animator = object->AddComponent<Animator>();
      if (heart) animator->stateMachine = heart.value();
      if (h == 0) animator->SetBool("LastHeart", true);
    }
  }
};

void BM_AnimateFiguresAndHearts(benchmark::State& state) {
  World world;
  // Animate is called directly rather than through a whole engine frame, so only the animation
  // system's work is timed.
  for (auto _ : state) world.system->Animate(1.0f / 60.0f);
  state.counters["animators"] = static_cast<double>(world.system->animatorCount());
}
BENCHMARK(BM_AnimateFiguresAndHearts)->Unit(benchmark::kMicrosecond);

// What writing the figures' rotations costs by itself: seven per figure, as the idle clips drive.
void BM_BaselineWriteRotations(benchmark::State& state) {
  World world;
  // Converted once before the loop, so the timing holds the writes and not the Euler conversion.
  const glm::quat q = EulerToQuat({2.0f, 1.0f, 0.5f});
  for (auto _ : state) {
    for (std::size_t i = 0; i < world.parts.size(); ++i) {
      // Takes the first seven entries of kParts, BodyDown to RightHand, in every figure: 700
      // writes out of 1100 parts.
      if (i % 11 < 7) world.parts[i]->SetLocalRotation(q);
    }
    // Makes the compiler treat the written rotations as observed, so the stores cannot be dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineWriteRotations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
