// Start-up, headless: from nothing to the first frame of MainMenu drawn, the whole program as a
// player starts it (engine, assets, managers, the menu scene and its music). Wall time is noisy on
// a shared machine; the figure that counts is instructions, from callgrind over one run:
//   valgrind --tool=callgrind build/bench/bench/bench_StartupBench --benchmark_filter=Once
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"

namespace {

void StartToFirstMenuFrame(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "tumble_bench_startup";
  engine::Log::SetEchoToStderr(false);
  app::Options options;
  options.headless = true;
  options.scene = "MainMenu";
  options.frames = 1;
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

}  // namespace

BENCHMARK_MAIN();
