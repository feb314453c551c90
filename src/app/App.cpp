/*
 * Carries one run from parsed options to exit status. Cheap checks come first, then the data
 * folder lock, the engine with its layers, the first scene and the frame loop. Each frame picks
 * its length, lets the script act on the input, decides whether it is the last, runs the engine
 * and hands the result to the recorder. Script hooks work through locals shared with the loop, so
 * the runner must not be used after they are gone. Files asked for at the end are written while
 * the engine still exists.
 */
#include "app/App.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "app/DataFolderLock.h"
#include "app/InputScript.h"
#include "app/Layers.h"
#include "app/SessionRecorder.h"
#include "app/WindowLife.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/Folders.h"
#include "engine/render/Window.h"
#include "game/ads/StandInAdsSdk.h"
#include "game/data/DataManager.h"
#include "game/data/DataSaver.h"
#include "game/replay/ReplayLogic.h"

namespace app {
namespace {

constexpr long kDefaultHeadlessFrames = 300;
constexpr double kScriptTailSeconds = 1.0;

bool WriteState(engine::Engine& engine, const std::string& path) {
  // Cleared so that an error left by an earlier call is not reported as the reason for this one.
  errno = 0;
  std::ofstream out(path, std::ios::trunc);
  if (out) {
    out << engine.StateJson().dump(2) << '\n';
    // Buffered output can fail as late as the flush, so it happens before the stream is tested.
    out.flush();
  }
  if (out) return true;
  const std::string why = errno != 0 ? std::strerror(errno) : "the write failed";
  engine::Log::Error("Cannot write the state file " + path + ": " + why);
  return false;
}

/// The folder a clip is to be written into must be there and writable before the run is played,
/// so a bad path costs no run.
std::string ExportPathProblem(const std::string& path) {
  // Made absolute because a bare file name has an empty parent path, which would fail the folder
  // test below.
  const std::filesystem::path file = std::filesystem::absolute(path);
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return "it is a folder";
  const std::filesystem::path folder = file.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
  if (::access(folder.c_str(), W_OK) != 0)
    return "the folder " + folder.string() + " cannot be written: " + std::strerror(errno);
  return {};
}

}  // namespace

// Returns 2 for a bad export path or script, 1 when the folder is taken, the layers or first scene
// fail, or a requested output cannot be written, and 0 otherwise.
int RunApp(const Options& options) {
  if (!options.log.empty()) engine::Log::SetFile(options.log);
  if (!options.exportReplay.empty()) {
    if (const std::string problem = ExportPathProblem(options.exportReplay); !problem.empty()) {
      std::fprintf(stderr, "tumble: --export-replay %s: %s\n", options.exportReplay.c_str(), problem.c_str());
      return 2;
    }
  }

  // Parsed before the lock and the engine, so a faulty script is reported without touching the
  // data folder.
  std::optional<InputScript> script;
  if (!options.script.empty()) {
    auto parsed = InputScript::Load(options.script);
    if (!parsed) {
      std::fprintf(stderr, "tumble: %s\n", parsed.error().c_str());
      return 2;
    }
    script = std::move(parsed.value());
  }

  // Must precede the lock, which takes its path from Folders::Data().
  engine::Folders::Set(options.dataDir, options.configDir);
  // Held until the process ends, before anything reads the progress.
  const DataFolderLock lock(engine::Folders::Data());
  if (lock.state() == DataFolderLock::State::Taken) {
    engine::Log::Error("Another Tumble is running on data folder " + engine::Folders::Data().string());
    engine::Log::CloseFile();
    return 1;
  }
  // Without the lock another process may be in the middle of a save, so temporaries are removed
  // only when the lock is neither taken nor unusable.
  if (lock.state() == DataFolderLock::State::Unusable) {
    engine::Log::Warning("Cannot lock the data folder (" + lock.error() + "); going on without the lock");
  } else if (const int removed =
                 engine::FileIo::RemoveLeftoverTemporaries(game::DataSaver::FileFor(game::DataManager::kSaveName))) {
    // With the folder ours, a temporary save is what a game killed while saving left behind.
    engine::Log::Info("Removed " + std::to_string(removed) + " unfinished save file(s)");
  }

  // A recorded session brings the seed and the window size it was played with.
  Options run = options;
  // Size and input mode given in the options win over those in the script.
  if (script && script->size() && !options.sizeGiven) {
    run.width = script->size()->x;
    run.height = script->size()->y;
  }
  if (script && script->mouseInput() && !options.inputGiven) {
    run.mouseInput = *script->mouseInput();
    run.inputGiven = true;
  }
  auto engine = std::make_unique<engine::Engine>();
  // The first seed found is used: the option, the script's, then 1 for a headless run so that it
  // repeats, and otherwise the clock.
  const std::uint64_t seed = options.seed.value_or(
      script && script->seed() ? *script->seed()
      : options.headless       ? 1u
                         : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine->random().Seed(seed);
  engine->input().SetMouseActsAsTouch(!run.mouseInput);

  auto layers = SetUpLayers(*engine, run);
  if (!layers) {
    engine::Log::Error(layers.error());
    return 1;
  }
  LayerServices& services = layers.value();
  engine->SetRenderEnabled(!options.headless);
  WindowLife windowLife;
  if (services.window) WindowLife::Restore(*services.window, options.sizeGiven);
  // The callback holds windowLife and services by reference, so state may be asked for only while
  // these locals live.
  engine->AddStateKey("window", [&windowLife, &services] {
    nlohmann::json window{{"background", windowLife.background()}};
    if (services.window) {
      const glm::ivec2 size = services.window->size();
      window["width"] = size.x;
      window["height"] = size.y;
      window["fullscreen"] = services.window->fullscreen();
    }
    return window;
  });
  // A window may parse the next scene ahead while its loading screen plays; a headless run must
  // see the same frames on any machine.
  // A recorded session loads scenes frame-locked too, so its replay sees them in the same frames.
  engine->scenes().SetFrameLockedLoads(options.headless || !options.recordScript.empty());
  std::optional<SessionRecorder> recorder;
  if (!options.recordScript.empty()) {
    // Created once seed, size and input mode are settled, so the recording carries the values this
    // run really uses.
    recorder.emplace(options.recordScript, seed, glm::ivec2(run.width, run.height), run.mouseInput);
    engine->input().SetRecording(true);
  }
  double frameEnd = 0.0;  // the time the frame being prepared will reach

  const std::string firstScene = options.scene.empty() ? "MainMenu" : options.scene;
  if (auto loaded = engine->scenes().LoadSceneNow(firstScene); !loaded) {
    engine::Log::Error("The game cannot start: " + loaded.error());
    return 1;
  }

  bool quit = false;
  std::vector<std::string> stateRequests;
  std::optional<InputScriptRunner> runner;
  if (script) {
    ScriptHooks hooks;
    hooks.findElement = services.findElement;
    hooks.screenshot = [&](const std::string& file) {
      if (services.requestScreenshot) services.requestScreenshot(file);
      // A headless run keeps rendering off; it is switched on for this frame and off again after
      // it.
      engine->SetRenderEnabled(true);
    };
    // Hooks run before the frame is simulated, so the request is queued and written after
    // RunFrame, showing the state that frame reached.
    hooks.state = [&](const std::string& file) { stateRequests.push_back(file); };
    hooks.quit = [&] { quit = true; };
    hooks.ads = [&](bool fail) {
      game::StandInAdsSdk::SetFailing(fail);
      if (recorder) recorder->Command(frameEnd, fail ? "ads fail" : "ads ok");
    };
    hooks.window = [&](bool background) {
      if (windowLife.SetBackground(background) && recorder) {
        recorder->Command(frameEnd, background ? "window background" : "window foreground");
      }
    };
    hooks.fullscreen = [&](bool on) {
      if (services.window) services.window->SetFullscreen(on);
    };
    // The script is moved from here on, so later code reads it through runner->script().
    runner.emplace(std::move(*script), std::move(hooks));
  }

  std::optional<long> frameLimit = options.frames;
  std::optional<double> timeLimit = options.seconds;
  // A headless run has no user to close it, so it needs an end. A script whose last command is at
  // 4.5 seconds stops at 5.5; without a script the run stops after 300 frames. A script that quits
  // by itself gets no limit.
  if (options.headless && !frameLimit && !timeLimit && !(runner && runner->script().hasQuit())) {
    if (runner) {
      timeLimit = runner->script().lastTime() + kScriptTailSeconds;
    } else {
      frameLimit = kDefaultHeadlessFrames;
    }
  }

  int status = 0;
  long frame = 0;
  double clock = 0.0;
  // Windowed frames last as long as they really took (the render layer paces them to the target
  // frame rate); headless frames all last the fixed frame time.
  using Clock = std::chrono::steady_clock;
  Clock::time_point frameStart = Clock::now();
  while (!quit) {
    double dt = options.frameTime;
    const std::vector<double>* recordedFrames = runner ? &runner->script().frameTimes() : nullptr;
    if (recordedFrames && frame < static_cast<long>(recordedFrames->size())) {
      dt = (*recordedFrames)[static_cast<std::size_t>(frame)];  // a recorded session, frame by frame
    } else if (!options.headless) {
      const Clock::time_point now = Clock::now();
      // The first frame has no predecessor to measure from, so it counts as 1/60 second.
      dt = frame == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - frameStart).count();
      frameStart = now;
    }
    // Set before the script is applied, because hooks stamp recorded commands with it.
    frameEnd = clock + dt;
    if (runner)
      runner->Apply(frameEnd, engine->input(),
                    services.windowSize ? services.windowSize() : glm::vec2(options.width, options.height));
    // Decided after the script has acted, so a quit takes effect once this frame has run. The
    // limits are inclusive: a frame limit of 1 runs one frame. The small tolerance keeps rounding
    // in summed frame times, such as sixty times 1/60 falling just short of 1, from adding an
    // extra frame.
    const bool last = quit || (frameLimit && frame + 1 >= *frameLimit) ||
                      (timeLimit && frameEnd + 1e-9 >= *timeLimit) ||
                      (services.quitRequested && services.quitRequested());
    // The request has to come before RunFrame, since this is the last frame that can be drawn.
    if (last && !options.screenshot.empty()) {
      if (services.requestScreenshot) services.requestScreenshot(options.screenshot);
      engine->SetRenderEnabled(true);
    }
    if (services.window && windowLife.Watch(*services.window) && recorder) {
      recorder->Command(frameEnd, windowLife.background() ? "window background" : "window foreground");
    }
    engine->RunFrame(dt);
    // The recorder gets the frame's length, its end time and the input taken during it, which is
    // what a replay needs to step through the same frames.
    if (recorder) recorder->Frame(dt, frameEnd, engine->input().TakeRecorded());
    clock = frameEnd;
    ++frame;
    if (options.headless) engine->SetRenderEnabled(false);
    for (const std::string& file : stateRequests) {
      // A failed write marks the run as failed but does not stop it.
      if (!WriteState(*engine, file)) status = 1;
    }
    stateRequests.clear();
    if (last) break;
  }

  // Done before the engine is torn down, because the replay is looked up as a live instance. There
  // is none when the run ended outside a level, which is reported as an error.
  if (!options.exportReplay.empty()) {
    game::ReplayLogic* replay = game::ReplayLogic::Instance();
    const engine::Result<void> written =
        replay ? replay->ExportClip(options.exportReplay)
               : engine::Result<void>{engine::Error{"No replay to write to " + options.exportReplay +
                                                    ": the run did not end in a level"}};
    if (written) {
      engine::Log::Info("Wrote the replay to " + options.exportReplay);
    } else {
      engine::Log::Error(written.error());
      status = status ? status : 1;
    }
  }
  if (!options.state.empty() && !WriteState(*engine, options.state)) status = status ? status : 1;
  if (services.screenshotFailures && services.screenshotFailures() > 0) status = status ? status : 1;
  if (services.window) WindowLife::Remember(*services.window);
  if (recorder && !recorder->Write(clock)) status = status ? status : 1;
  // Locals declared after the engine, such as layers and windowLife, would otherwise be destroyed
  // before it. Resetting it here ends it while they still exist, and before the log file closes,
  // so messages from the teardown can still be written.
  engine.reset();
  engine::Log::CloseFile();
  return status;
}

}  // namespace app
