/*
 * Switches between scenes: a JSON file is parsed, built into a scene apart from the running one,
 * and put in place by Swap once the build has succeeded, so a failed load leaves the running scene
 * alone. LoadSceneNow does this in one call, while LoadScene and LoadSceneAsync leave a SceneLoad
 * in _pending for EndOfFrame to finish. One load can be pending at a time. The worker thread only
 * parses; its results are built after it was joined.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : _engine(engine),
      _active(std::make_unique<Scene>("", true)),
      _persistent(std::make_unique<Scene>("DontDestroyOnLoad", true)) {}

void SceneLoad::JoinWorker() {
  if (_worker.joinable()) _worker.join();
}

// The worker writes through a plain pointer to the load, and destroying a std::thread that is
// still joinable ends the program.
SceneManager::~SceneManager() {
  if (_pending) _pending->JoinWorker();
}

const std::string& SceneManager::activeSceneName() const { return _active->name(); }

void SceneManager::ResetActive(const std::string& name) { Swap(std::make_unique<Scene>(name, false)); }

Result<std::unique_ptr<Scene>> SceneManager::Build(const std::string& name, const nlohmann::json& json,
                                                   const std::string& file) {
  auto scene = std::make_unique<Scene>(name, false);
  SceneBuilder builder(_engine.assets(), _engine.components(), file);
  if (!builder.BuildScene(json, *scene)) return Error{builder.ErrorText()};
  return scene;
}

namespace {
std::string SceneAssetName(const std::string& name) { return "scenes/" + name; }
}  // namespace

Result<void> SceneManager::LoadSceneNow(const std::string& name) {
  const auto file = _engine.assets().Resolve(SceneAssetName(name), {".json"});
  if (!file) return Error{"Scene not found: " + name};
  auto json = Assets::ParseJsonFile(*file);
  if (!json) return Error{json.error()};
  auto scene = Build(name, json.value(), file->string());
  if (!scene) return Error{scene.error()};
  Swap(std::move(scene.value()));
  return {};
}

std::shared_ptr<SceneLoad> SceneManager::LoadScene(const std::string& name) {
  auto load = LoadSceneAsync(name);
  load->JoinWorker();  // parsed now; swapped at the end of the frame
  return load;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  if (_pending) {
    Log::Warning("Scene load of " + _pending->_name + " replaced by " + name);
    // Joined first because the worker may still be writing _error, which is overwritten next.
    _pending->JoinWorker();
    _pending->_error = "replaced by " + name;
    _pending->_progress = 1.0f;
    _pending->_done = true;
  }
  auto load = std::make_shared<SceneLoad>();
  load->_name = name;
  const auto file = _engine.assets().Resolve(SceneAssetName(name), {".json"});
  if (!file) {
    load->_error = "Scene not found: " + name;
    // Marked parsed without a worker, so EndOfFrame reports a missing file the same way as a parse
    // error.
    load->_parsed = true;
  } else {
    load->_file = file->string();
    SceneLoad* raw = load.get();
    const std::filesystem::path path = *file;
    load->_worker = std::thread([raw, path, hook = _parseHook] {
      if (hook) hook();
      auto json = Assets::ParseJsonFile(path);
      if (json) {
        raw->_json = std::move(json.value());
      } else {
        raw->_error = json.error();
      }
      // Stored last: once it reads true, the JSON or the error is in place.
      raw->_parsed = true;
    });
  }
  _pending = load;
  return load;
}

void SceneManager::EndOfFrame() {
  if (!_pending) return;
  // Waiting here, not polling the worker, is what ties a load to frames rather than to the clock.
  if (_frameLocked || _pending->allowSceneActivation) _pending->JoinWorker();
  // Still unparsed here means that loads are not frame-locked and activation is held back;
  // otherwise the join above has finished the parse.
  if (!_pending->_parsed.load()) return;
  _pending->_progress = 0.9f;
  if (!_pending->allowSceneActivation) return;
  // Empties _pending before the swap, so a load requested from a callback during Swap starts
  // afresh instead of replacing this one.
  std::shared_ptr<SceneLoad> load = std::move(_pending);
  if (load->_error.empty()) {
    auto scene = Build(load->_name, load->_json, load->_file);
    load->_json = nullptr;
    if (scene) {
      Swap(std::move(scene.value()));
    } else {
      load->_error = scene.error();
    }
  }
  if (!load->_error.empty()) {
    Log::Error("Scene " + load->_name + " could not be loaded: " + load->_error);
  }
  load->_progress = 1.0f;
  load->_done = true;
}

void SceneManager::Swap(std::unique_ptr<Scene> next) {
  _engine.UnloadObjects(*_active);
  _active = std::move(next);
  _active->SetLive(true);
  GameObject::RefreshActiveMany(_active->roots());
  // Copied because a listener may switch scenes again, which would free the scene that owns the
  // string.
  const std::string name = _active->name();
  activeSceneChanged.Raise(name);
}

}  // namespace engine
