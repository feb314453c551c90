#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Result.h"

namespace engine {

class Engine;
class Scene;

/// A scene load in progress. Its JSON is read and parsed on a worker thread (progress 0 → 0.9);
/// it then waits until `allowSceneActivation` is true and replaces the current scene at the end of
/// a frame (progress 1, isDone).
class SceneLoad {
 public:
  const std::string& sceneName() const { return _name; }
  float progress() const { return _progress.load(); }
  bool isDone() const { return _done.load(); }
  bool allowSceneActivation = true;
  bool failed() const { return _failed.load(); }

 private:
  friend class SceneManager;
  std::string _name;
  std::atomic<float> _progress{0.0f};
  std::atomic<bool> _parsed{false};
  std::atomic<bool> _done{false};
  std::atomic<bool> _failed{false};
  nlohmann::json _json;
  std::string _file;
  std::string _error;
  std::thread _worker;
};

/// The active scene, the set of objects that survive scene loads, and scene switches. Scenes are
/// "scenes/<Name>.json" assets. A switch destroys the old scene's objects (OnDisable, OnDestroy),
/// then builds and activates the new one (Awake, OnEnable), then raises `activeSceneChanged`.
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

  /// (new scene name)
  Event<const std::string&> activeSceneChanged;
  /// The last scene that could not be built, with why; the app ends a run with an error then.
  const std::string& lastError() const { return _lastError; }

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
  std::string _lastError;
};

}  // namespace engine
