// Start-up, headless: from nothing to the first frame of MainMenu drawn, the whole program as a
// player starts it (engine, assets, managers, the menu scene and its music). Wall time is noisy on
// a shared machine; the figure that counts is instructions, from callgrind over one run:
//   valgrind --tool=callgrind build/bench/bench/bench_StartupBench --benchmark_filter=FrameOnce
// (and --benchmark_filter=DrawnOnce for a start whose first frame is drawn, as a window's is).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"

namespace {

/// With `drawn`, the first frame is drawn too (a screenshot of it is written), as a window's is.
void StartToFirstMenuFrame(benchmark::State& state, bool drawn = false) {
  const auto dir = std::filesystem::temp_directory_path() / "tumble_bench_startup";
  engine::Log::SetEchoToStderr(false);
  app::Options options;
  options.headless = true;
  options.scene = "MainMenu";
  options.frames = 1;
  if (drawn) options.screenshot = (dir / "first.png").string();
  options.dataDir = (dir / "data").string();
  options.configDir = (dir / "config").string();
  for (auto _ : state) {
    if (app::RunApp(options) != 0) state.SkipWithError("the run failed");
  }
  std::filesystem::remove_all(dir);
}

void BM_StartupToFirstMenuFrame(benchmark::State& state) { StartToFirstMenuFrame(state); }
BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

// One start alone, for callgrind.
void BM_StartupToFirstMenuFrameOnce(benchmark::State& state) { StartToFirstMenuFrame(state); }
BENCHMARK(BM_StartupToFirstMenuFrameOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartupToFirstMenuFrameDrawn(benchmark::State& state) { StartToFirstMenuFrame(state, true); }
BENCHMARK(BM_StartupToFirstMenuFrameDrawn)->Unit(benchmark::kMillisecond)->Repetitions(5);
void BM_StartupToFirstMenuFrameDrawnOnce(benchmark::State& state) { StartToFirstMenuFrame(state, true); }
BENCHMARK(BM_StartupToFirstMenuFrameDrawnOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
