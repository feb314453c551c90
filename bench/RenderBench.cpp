// Frame drawing cost at 1280x720, offscreen on the machine's GL (llvmpipe without a GPU): a scene of
// 200 balls, the ground and an 11-part figure, at the lowest and the highest quality level, beside
// a baseline frame of sky alone at the same level. Counters report draw calls and triangles.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;

// Window, camera and BeginFrame all take this one size, so the view's proportions match the target
// drawn to.
constexpr glm::ivec2 kSize{1280, 720};

/// One headless context for the whole run.
struct Context {
  // Declared before renderer so that it is destroyed after it: the renderer goes while its window
  // still exists.
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string error;
  Context() {
    WindowSettings settings;
    settings.headless = true;
    settings.size = kSize;
    auto created = Window::Create(settings);
    if (!created) {
      error = created.error();
      return;
    }
    window = std::move(created.value());
    renderer = std::make_unique<Renderer>();
    if (Result<void> ready = renderer->Initialize(); !ready) {
      error = ready.error();
      // A null renderer is the one sign of failure that DrawFrames checks, whichever step failed;
      // error then holds the reason.
      renderer.reset();
    }
  }
};

// Built on the first call and kept for later benchmarks. A failed setup is not retried, so each
// benchmark that follows is skipped with the same error.
Context& Shared() {
  static Context context;
  return context;
}

// The scale applies first and the translation second, so p is the final position and is not
// stretched by s.
glm::mat4 At(glm::vec3 p, glm::vec3 s) { return glm::scale(glm::translate(glm::mat4(1.0f), p), s); }

Material Paint(glm::vec4 color, float smoothness) {
  Material m;
  m.color = color;
  m.smoothness = smoothness;
  return m;
}

// The view's items point at the meshes and materials held here, so a Scene must stay in place and
// alive while its view is drawn; a copy's items would still point into the first one.
struct Scene {
  std::shared_ptr<Mesh> ground = std::make_shared<Mesh>(MeshData::Plane(60, 60));
  std::shared_ptr<Mesh> sphere = Mesh::Primitive("sphere");
  std::shared_ptr<Mesh> capsule = Mesh::Primitive("capsule");
  Material grass = Paint({0.55f, 0.78f, 0.45f, 1.0f}, 0.1f);
  Material ball = Paint({0.95f, 0.3f, 0.35f, 1.0f}, 0.8f);
  Material body = Paint({1.0f, 0.75f, 0.3f, 1.0f}, 0.35f);
  ViewRequest view;

  explicit Scene(bool full) {
    view.camera = CameraView::LookAt({6, 4, 10}, {0, 1, 0}, 50.0f, kSize);
    view.light = DirectionalLightData{};
    // The baseline stops here with the same camera and light but no items, so the two benchmarks
    // differ only in what is drawn.
    if (!full) return;
    view.items.push_back({ground.get(), &grass, glm::mat4(1.0f)});
    for (int i = 0; i < 200; ++i) {
      const float x = static_cast<float>(i % 20) - 9.5f;
      // Integer division gives the row: 20 columns by 10 rows. Ball 45 is column 5, row 2, so x =
      // -4.5 and z = -5.
      const float z = static_cast<float>(i / 20) * 1.5f - 8.0f;
      view.items.push_back({sphere.get(), &ball, At({x, 0.3f + 0.2f * static_cast<float>(i % 3), z}, glm::vec3(0.5f))});
    }
    // Head, chest, belly, upper and lower arms and legs.
    view.items.push_back({sphere.get(), &body, At({0, 2.05f, 2}, glm::vec3(0.42f))});
    view.items.push_back({capsule.get(), &body, At({0, 1.55f, 2}, {0.5f, 0.28f, 0.4f})});
    view.items.push_back({capsule.get(), &body, At({0, 1.15f, 2}, {0.45f, 0.22f, 0.35f})});
    // Four capsules a side, mirrored in x, join the three pieces above to make the eleven parts.
    for (float side : {-1.0f, 1.0f}) {
      view.items.push_back({capsule.get(), &body, At({side * 0.42f, 1.6f, 2}, {0.16f, 0.2f, 0.16f})});
      view.items.push_back({capsule.get(), &body, At({side * 0.78f, 1.5f, 2}, {0.14f, 0.2f, 0.14f})});
      view.items.push_back({capsule.get(), &body, At({side * 0.15f, 0.72f, 2}, {0.2f, 0.24f, 0.2f})});
      view.items.push_back({capsule.get(), &body, At({side * 0.15f, 0.25f, 2}, {0.17f, 0.24f, 0.17f})});
    }
  }
};

void DrawFrames(benchmark::State& state, bool full) {
  Context& c = Shared();
  if (!c.renderer) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  const QualitySettings quality;
  // The benchmark's argument is an index into the quality levels. The reference is used until the
  // label is set, so quality is kept as a local for the whole function.
  const QualityLevel& level = quality.levels()[static_cast<std::size_t>(state.range(0))];
  // The renderer is shared between benchmarks, so each run sets its own level instead of
  // inheriting the last one.
  c.renderer->SetQuality(level);
  Scene scene(full);
  for (auto _ : state) {
    c.renderer->BeginFrame(kSize);
    c.renderer->DrawView(scene.view);
    glFinish();  // the frame is drawn, not just queued
  }
  state.SetLabel(level.name);
  state.counters["drawCalls"] = c.renderer->stats().drawCalls;
  state.counters["triangles"] = c.renderer->stats().triangles;
  // kIsRate divides the frame count by the elapsed time, which is wall time under UseRealTime: 300
  // frames in 2 s reads as 150.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameSkyOnly(benchmark::State& state) { DrawFrames(state, false); }
void BM_Frame200BallsFigureGround(benchmark::State& state) { DrawFrames(state, true); }

const int kHighest = QualitySettings().count() - 1;
// The sky baseline runs at every level, so both levels used by the full scene have their
// counterpart. Wall time is used because drawing may run on the GPU or on driver threads, which
// this thread's CPU time would miss.
BENCHMARK(BM_FrameSkyOnly)->DenseRange(0, kHighest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200BallsFigureGround)->Arg(0)->Arg(kHighest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
