#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Result.h"

namespace engine {

class Engine;
class Scene;

/// A scene load in progress. Its JSON is read and parsed on a worker thread; it then waits until
/// `allowSceneActivation` is true and replaces the current scene at the end of a frame.
///
/// Everything the game can read here changes only at the end of a frame, on the main thread:
/// `progress()` becomes 0.9 at the first frame end that finds the parse finished, and 1 with
/// `isDone()` when the scene is in place (or the load has failed). The worker's own progress is
/// never shown directly, so what a run sees does not depend on how fast the worker was.
class SceneLoad {
 public:
  const std::string& sceneName() const { return _name; }
  float progress() const { return _progress; }
  bool isDone() const { return _done; }
  bool allowSceneActivation = true;
  bool failed() const { return _done && !_error.empty(); }
  /// Why the load failed ("Scene not found: X", a parse or build error); empty otherwise.
  const std::string& error() const { return _done ? _error : kNoError; }

 private:
  friend class SceneManager;
  static inline const std::string kNoError;
  /// Waits for the worker; afterwards its results may be read.
  void JoinWorker();
  std::string _name;
  float _progress = 0.0f;
  bool _done = false;
  std::atomic<bool> _parsed{false};  // written by the worker; read without waiting
  // Written by the worker before `_parsed`, read by the main thread only after JoinWorker.
  nlohmann::json _json;
  std::string _file;
  std::string _error;
  std::thread _worker;
};

/// The active scene, the set of objects that survive scene loads, and scene switches. Scenes are
/// "scenes/<Name>.json" assets. A switch destroys the old scene's objects (OnDisable, OnDestroy),
/// then builds and activates the new one (Awake, OnEnable), then raises `activeSceneChanged`.
///
/// A background load activates at the end of the frame in which its activation is allowed: that
/// frame end waits for the parse if it is not finished yet. In frame-locked mode (the default, and
/// every headless run) the first frame end after the request also waits for it, so the progress a
/// run shows is the same on any machine; a window turns it off to keep parsing ahead while its
/// loading screen plays.
class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  Scene& active() { return *_active; }
  Scene& persistent() { return *_persistent; }
  const std::string& activeSceneName() const;

  /// Replaces the current scene now (start-up, tests). A scene that fails to build leaves the
  /// current one and returns the error (file and JSON path).
  Result<void> LoadSceneNow(const std::string& name);
  /// Replaces the current scene at the end of this frame.
  std::shared_ptr<SceneLoad> LoadScene(const std::string& name);
  /// Starts a background load; see SceneLoad.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  bool switching() const { return _pending != nullptr; }
  void SetFrameLockedLoads(bool on) { _frameLocked = on; }
  bool frameLockedLoads() const { return _frameLocked; }
  /// Runs on the worker thread before each parse (tests make the parse slow on purpose).
  void SetParseHook(std::function<void()> hook) { _parseHook = std::move(hook); }

  /// (new scene name)
  Event<const std::string&> activeSceneChanged;

  /// Called at the end of every frame: swaps in a load that is parsed and allowed.
  void EndOfFrame();
  /// Puts an empty live scene in place (tests and the app before the first load).
  void ResetActive(const std::string& name);
  /// Builds a scene from JSON (used by loads; public for tests).
  Result<std::unique_ptr<Scene>> Build(const std::string& name, const nlohmann::json& json, const std::string& file);

 private:
  void Swap(std::unique_ptr<Scene> next);
  Engine& _engine;
  std::unique_ptr<Scene> _active;
  std::unique_ptr<Scene> _persistent;
  std::shared_ptr<SceneLoad> _pending;
  std::function<void()> _parseHook;
  bool _frameLocked = true;
};

}  // namespace engine
