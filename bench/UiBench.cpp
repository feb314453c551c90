// Interface drawing cost: a screen of 200 elements, 50 of them text labels, laid out, batched and
// drawn offscreen each iteration. Reports draw calls per frame beside the time. Baselines in the
// same run: the same screen with the GPU draw left out (layout and batching only), and an empty
// frame (clear and finish) on the same target. The shipped HUD held still shows what a frame costs
// the interface when nothing in it changed: the event system's layout plus the geometry for drawing.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSetup.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"

namespace {

using namespace engine;

constexpr glm::ivec2 kSize{1920, 1080};

const char* const kWords[] = {"Score 12345", "Уровень 3", "Nivel bloqueado", "ﺍﻟﻜﺮﺍﺕ",       "अंक जीतो",
                              "İyi şanslar", "ボール",    "获得分数",        "Übersprungen", "Più punti"};

/// 150 images (panels, tiles, icons; every tenth a radial fill) and 50 labels in a grid of tiles.
void BuildScreen(Engine& engine) {
  Scene& scene = engine.scenes().active();
  GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  Asset<Sprite> panel, icon;
  if (auto s = engine.assets().Load<Sprite>("ui/icons/panel")) panel = s.value();
  if (auto s = engine.assets().Load<Sprite>("ui/icons/heart")) icon = s.value();
  int images = 0, labels = 0;
  for (int i = 0; images < 150 || labels < 50; ++i) {
    GameObject* tile = scene.CreateObject("Tile", &canvas->transform());
    auto* rt = tile->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(
        {-850.0f + static_cast<float>(i % 10) * 190.0f, 450.0f - static_cast<float>(i / 10) * 180.0f});
    rt->SetSizeDelta({180.0f, 170.0f});
    auto* background = tile->AddComponent<Image>();
    background->sprite = panel;
    background->type = ImageType::Sliced;
    tile->AddComponent<Button>();
    ++images;
    if (images < 150) {
      GameObject* picture = scene.CreateObject("Icon", &tile->transform());
      picture->AddComponent<RectTransform>()->SetSizeDelta({80.0f, 80.0f});
      auto* image = picture->AddComponent<Image>();
      image->sprite = icon;
      if (i % 10 == 0) {
        image->type = ImageType::Filled;
        image->fillAmount = 0.6f;
      }
      ++images;
    }
    if (labels < 50) {
      GameObject* text = scene.CreateObject("Label", &tile->transform());
      auto* trt = text->AddComponent<RectTransform>();
      trt->SetAnchoredPosition({0.0f, -60.0f});
      trt->SetSizeDelta({170.0f, 40.0f});
      auto* label = text->AddComponent<Text>();
      label->text = kWords[labels % 10];
      label->fontSize = 26;
      label->alignment = TextAnchor::MiddleCenter;
      ++labels;
    }
  }
}

struct Context {
  Context() {
    WindowSettings settings;
    settings.headless = true;
    settings.size = kSize;
    if (auto created = Window::Create(settings)) window = std::move(created.value());
    RegisterUiComponents(engine.components());
    ui = &AddUiSubsystems(engine);
    ui->SetScreenSize(kSize);
    engine.scenes().ResetActive("Bench");
    BuildScreen(engine);
    engine.RunFrame(1.0 / 60.0);
  }
  ~Context() {
    engine.scenes().ResetActive("Empty");
    engine.ClearSubsystems();
  }
  std::unique_ptr<Window> window;
  Engine engine;
  UiSystem* ui = nullptr;
};

void BM_UiLayoutAndBatch(benchmark::State& state) {
  Context ctx;
  std::size_t commands = 0;
  for (auto _ : state) {
    const UiDrawList& list = ctx.ui->BuildDrawList();
    commands = list.commands().size();
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["batches"] = static_cast<double>(commands);
  state.counters["elements"] = static_cast<double>(ctx.ui->elements().size());
}
BENCHMARK(BM_UiLayoutAndBatch)->Unit(benchmark::kMicrosecond);

// One interface frame, kept out of line so that callgrind can count its instructions alone
// (--toggle-collect='*InterfaceFrame*').
[[gnu::noinline]] std::size_t InterfaceFrame(UiSystem& ui) {
  ui.EndFrame();
  ui.Layout();
  return ui.BuildDrawList().vertices().size();
}

// The HUD as shipped, with nothing in it changing: laid out and batched once per iteration the way
// a drawn frame does it (the event system's layout, then the geometry for drawing).
void BM_ShippedHudStill(benchmark::State& state) {
  Engine engine;
  Log::SetEchoToStderr(false);
  game::RegisterGame(engine);
  UiSystem& ui = AddUiSubsystems(engine);
  ui.SetScreenSize(kSize);
  engine.scenes().ResetActive("Bench");
  auto hud = engine.assets().Load<Template>("templates/hud");
  if (!hud) {
    state.SkipWithError(("templates/hud did not load: " + hud.error()).c_str());
    return;
  }
  Instantiate(*hud.value());
  engine.RunFrame(1.0 / 60.0);
  ui.BuildDrawList();  // the labels' first shaping and glyphs belong to the first frame, not to a still one
  std::size_t vertices = 0;
  for (auto _ : state) {
    vertices = InterfaceFrame(ui);
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["elements"] = static_cast<double>(ui.elements().size());
  state.counters["vertices"] = static_cast<double>(vertices);
  engine.scenes().ResetActive("Empty");
  engine.ClearSubsystems();
}
BENCHMARK(BM_ShippedHudStill)->Unit(benchmark::kMicrosecond);

void BM_UiFrameDrawn(benchmark::State& state) {
  Context ctx;
  if (!ctx.window) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  RenderTarget target;
  target.Ensure(kSize, 0);
  int calls = 0;
  for (auto _ : state) {
    target.Bind();
    glClear(GL_COLOR_BUFFER_BIT);
    calls = ctx.ui->DrawOverlay(kSize);
    glFinish();  // count the GPU's work in the frame, not just the submission
  }
  state.counters["drawCalls"] = calls;
  state.counters["elements"] = static_cast<double>(ctx.ui->elements().size());
}
BENCHMARK(BM_UiFrameDrawn)->Unit(benchmark::kMillisecond);

// Baseline: the same offscreen target cleared and finished with no interface on it.
void BM_EmptyFrame(benchmark::State& state) {
  Context ctx;
  if (!ctx.window) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  RenderTarget target;
  target.Ensure(kSize, 0);
  for (auto _ : state) {
    target.Bind();
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
