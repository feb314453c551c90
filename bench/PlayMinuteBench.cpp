// A headless minute of play: the real level, a tap at the figure every half second, drawn only at
// the end. The level has 30 balls and a tap throws at most one, so restarting it (its own Restart
// button) a quarter second after every 30th tap keeps the whole minute play. Reports the wall time against
// the 60 s it simulates, and the process's peak memory. Instructions per played frame come from
// callgrind: valgrind --tool=callgrind bench_PlayMinuteBench, the inclusive cost of
// engine::Engine::RunFrame over its 3600 calls.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"

namespace {

void BM_HeadlessMinuteOfPlay(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "tumble_bench_minute";
  std::filesystem::create_directories(dir);
  {
    std::ofstream script(dir / "taps.txt");
    for (int i = 1; i < 120; ++i) {
      script << "at " << i * 0.5 << " tap 50% 55%\n";
      if (i % 30 == 0) script << "at " << i * 0.5 + 0.25 << " press HUD/TopBar/Restart\n";
    }
  }
  engine::Log::SetEchoToStderr(false);
  app::Options options;
  options.headless = true;
  options.scene = "GameScene";
  options.seconds = 60.0;
  options.script = (dir / "taps.txt").string();
  options.dataDir = (dir / "data").string();
  options.configDir = (dir / "config").string();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = app::RunApp(options);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) state.SkipWithError("the run failed");
    state.SetIterationTime(wall);
    state.counters["simulated_s"] = 60.0;
    state.counters["speedup"] = 60.0 / wall;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessMinuteOfPlay)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
