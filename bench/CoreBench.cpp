// The engine core's costs: a frame of the main loop over many idle behaviours, and copying and
// destroying a template hierarchy, each beside a plain baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"

namespace {

class Idle : public engine::Behaviour {
  TUMBLE_COMPONENT(Idle)
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};

class Linked : public engine::Behaviour {
  TUMBLE_COMPONENT(Linked)
 public:
  engine::Ref<engine::GameObject> other;
  float value = 1.0f;
  void Reflect(engine::Fields& f) override { f("other", other)("value", value); }
};

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
  engine::Engine e;
  e.scenes().ResetActive("Bench");
  for (int i = 0; i < state.range(0); ++i) e.scenes().active().CreateObject("Idle")->AddComponent<Idle>();
  e.RunFrame(1.0 / 60.0);
  for (auto _ : state) e.RunFrame(1.0 / 60.0);
  state.SetLabel("time per frame");
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Baseline: the same number of virtual calls on plain objects in a vector.
void BM_BareVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Idle>> items;
  for (int i = 0; i < state.range(0); ++i) items.push_back(std::make_unique<Idle>());
  for (auto _ : state) {
    for (auto& item : items) static_cast<engine::Component*>(item.get())->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareVirtualCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// A 20-object template: a root with 19 descendants in a chain of four levels, each with a
/// component that refers to the root (so every copy remaps a reference).
std::unique_ptr<engine::Template> MakeTemplate() {
  auto scene = std::make_unique<engine::Scene>("proto", false);
  engine::GameObject* root = scene->CreateObject("Root");
  std::vector<engine::GameObject*> all{root};
  for (int i = 1; i < 20; ++i) {
    engine::GameObject* parent = all[static_cast<std::size_t>((i - 1) / 4)];
    all.push_back(scene->CreateObject("Child", &parent->transform()));
  }
  for (engine::GameObject* o : all) o->AddComponent<Linked>()->other = root;
  return std::make_unique<engine::Template>("bench", std::move(scene), root);
}

void BM_TemplateCopyAndDestroy(benchmark::State& state) {
  engine::Engine e;
  e.scenes().ResetActive("Bench");
  auto tmpl = MakeTemplate();
  std::vector<engine::GameObject*> copies;
  copies.reserve(1000);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) copies.push_back(engine::Instantiate(*tmpl));
    for (engine::GameObject* c : copies) engine::Destroy(c);
    copies.clear();
    e.ProcessDestroyQueue();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.SetLabel("1000 copies of 20 objects made and destroyed; items = copies");
}
BENCHMARK(BM_TemplateCopyAndDestroy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
