// Peak resident memory of a long headless session: fifteen simulated minutes, each one from the
// menu into a level (a fresh random track each time), taps at the figure every half second, and
// back to the menu. Reports the peak of the whole process and the peak within each minute, so a
// leak (the last minute above the second) shows beside the overall figure.
//
// The per-minute peaks come from the kernel's high-water mark, read and reset (clear_refs 5) when
// the run writes its end-of-minute state file; a watcher thread notices the file within a
// millisecond, a fraction of a simulated second at the speed headless runs go.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"

namespace {

constexpr int kMinutes = 15;

double HighWaterMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

void ResetHighWater() { std::ofstream("/proc/self/clear_refs") << "5"; }

/// `screenshotAt`: the session time of its one screenshot, or negative for none; a run that takes
/// none never draws.
void FifteenMinuteSession(benchmark::State& state, double screenshotAt) {
  const auto dir = std::filesystem::temp_directory_path() /
                   (screenshotAt < 0.0 ? "tumble_bench_session" : "tumble_bench_session_screenshot");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto minuteFile = [&dir](int m) { return dir / ("minute_" + std::to_string(m) + ".json"); };
  {
    std::ofstream script(dir / "session.txt");
    for (int m = 0; m < kMinutes; ++m) {
      const double t = 60.0 * m;
      script << "at " << t + 0.5 << " press Menu/Play\n";
      for (double tap = t + 2.0; tap < t + 54.0; tap += 0.5) {
        script << "at " << tap << " tap 50% 55%\n";
        // A script's lines go in time order.
        if (screenshotAt >= tap && screenshotAt < tap + 0.5) {
          script << "at " << screenshotAt << " screenshot " << (dir / "shot.png").string() << "\n";
        }
      }
      script << "at " << t + 56.0 << " press HUD/TopBar/Menu\n";
      script << "at " << t + 59.9 << " state " << minuteFile(m).string() << "\n";
    }
    script << "at " << 60.0 * kMinutes << " quit\n";
  }
  engine::Log::SetEchoToStderr(false);
  app::Options options;
  options.headless = true;
  options.scene = "MainMenu";
  options.script = (dir / "session.txt").string();
  options.dataDir = (dir / "data").string();
  options.configDir = (dir / "config").string();
  for (auto _ : state) {
    std::vector<double> minutePeak(kMinutes, 0.0);
    std::atomic<bool> done{false};
    ResetHighWater();
    std::thread watcher([&] {
      int minute = 0;
      while (minute < kMinutes && !done) {
        if (std::filesystem::exists(minuteFile(minute))) {
          minutePeak[static_cast<std::size_t>(minute++)] = HighWaterMiB();
          ResetHighWater();
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    });
    const int status = app::RunApp(options);
    done = true;
    watcher.join();
    if (status != 0) state.SkipWithError("the run failed");
    state.counters["minute2_MiB"] = minutePeak[1];
    state.counters["last_minute_MiB"] = minutePeak[kMinutes - 1];
    // The whole run's peak is the highest of the minutes' (the first holds the start-up) and what
    // came after the last. The kernel's own maximum (getrusage) is no help here: resetting the
    // high-water mark each minute resets it too.
    state.counters["peak_MiB"] = std::max(*std::max_element(minutePeak.begin(), minutePeak.end()), HighWaterMiB());
  }
  state.counters["goal_MiB"] = 100.0;
  std::filesystem::remove_all(dir);
}
void BM_FifteenMinuteSession(benchmark::State& state) { FifteenMinuteSession(state, -1.0); }
BENCHMARK(BM_FifteenMinuteSession)->Iterations(1)->Unit(benchmark::kSecond);

// One picture of the first level, half a minute in: what drawing costs once it is set up.
void BM_FifteenMinuteSessionOneScreenshot(benchmark::State& state) { FifteenMinuteSession(state, 30.0); }
BENCHMARK(BM_FifteenMinuteSessionOneScreenshot)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
