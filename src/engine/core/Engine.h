#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/LayerNames.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class SceneManager;
class Template;
class Transform;

/// The engine: its services, its subsystems, and the frame. There is exactly one at a time (the
/// one documented global, reached with Engine::Get()); tests make a fresh one per test. Class-wide
/// state (ClassWide values: static events, single instances, counts kept across scene loads) is
/// put back to its initial value when an Engine starts and again when it ends.
///
/// The frame (RunFrame), in this order:
/// 1. Input: subsystems queue window events (PollInput), the input state for this frame is made,
///    then BeginFrame of every subsystem.
/// 2. Fixed steps: the scaled frame time (capped at 1/3 s) fills an accumulator; while it holds a
///    whole fixedDeltaTime: pending Starts, FixedUpdate of every enabled component, then FixedStep
///    of the subsystems (physics: kinematic bodies take their transforms, one step, contact and
///    trigger callbacks, simulated bodies write their transforms back). Time scale 0: no step.
/// 3. Pending Starts, PreUpdate of the subsystems (interface events), Update of every component.
/// 4. Routines and delayed calls that are due resume (Scheduler).
/// 5. Animate of the subsystems with the scaled frame time.
/// 6. LateUpdate.
/// 7. Render of the subsystems, if this frame is drawn.
/// 8. End of frame: objects and components destroyed this frame are disabled, told OnDestroy and
///    freed; a scene whose activation was allowed is swapped in; EndFrame of the subsystems.
/// Components enabled during a phase join the update lists from the next phase on.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  /// The current engine, or null when none exists (code that may run without one).
  static Engine* TryGet() { return s_current; }

  Time& time() { return _time; }
  Random& random() { return _random; }
  Input& input() { return _input; }
  Assets& assets() { return _assets; }
  ComponentRegistry& components() { return _components; }
  Scheduler& scheduler() { return *_scheduler; }
  SceneManager& scenes() { return *_scenes; }
  LayerNames& layers() { return _layers; }

  template <class T>
  T& AddSubsystem(std::unique_ptr<T> subsystem) {
    T& ref = *subsystem;
    _subsystems.push_back({std::type_index(typeid(T)), std::move(subsystem)});
    return ref;
  }
  template <class T>
  T* GetSubsystem() const {
    for (const auto& s : _subsystems) {
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.subsystem.get());
    }
    for (const auto& s : _subsystems) {
      if (auto* t = dynamic_cast<T*>(s.subsystem.get())) return t;
    }
    return nullptr;
  }
  /// Removes and deletes every subsystem (in reverse order) — call before the scenes go if the
  /// subsystems own resources that components release.
  void ClearSubsystems();

  void RunFrame(double unscaledDeltaSeconds);
  /// Whether phase 7 runs in the following frames (windowed runs: always; headless: when a
  /// screenshot is due).
  void SetRenderEnabled(bool on) { _render = on; }
  bool renderEnabled() const { return _render; }

  // --- destruction and copies (also as free functions below)
  void Destroy(GameObject* object, float delaySeconds = 0.0f);
  void Destroy(Component* component);
  /// Runs everything queued for destruction now (the end of frame does this).
  void ProcessDestroyQueue();
  void DontDestroyOnLoad(GameObject* object);

  // --- the state file: keys the engine writes, plus keys the game adds
  using StateProvider = std::function<nlohmann::json()>;
  void AddStateKey(std::string key, StateProvider provider);
  nlohmann::json StateJson();

  // --- lifecycle internals, called by GameObject and Component
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c, bool stopRoutines);
  void DestroyImmediate(GameObject& object);
  /// Frees every object of a live scene after running its callbacks.
  void UnloadObjects(Scene& scene);
  void ForEachSubsystem(const std::function<void(Subsystem&)>& fn);

 private:
  struct SubsystemEntry {
    std::type_index type;
    std::unique_ptr<Subsystem> subsystem;
  };
  enum class Phase { FixedUpdate, Update, LateUpdate };
  void RunPendingStarts();
  void RunPhase(Phase phase);
  void Compact();
  void RunCallbacksForDestroy(GameObject& object);

  Time _time;
  Random _random;
  Input _input;
  Assets _assets;
  ComponentRegistry _components;
  LayerNames _layers;
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<SceneManager> _scenes;
  std::vector<SubsystemEntry> _subsystems;
  std::vector<Component*> _live;  // enabled components, in the order they were enabled; holes are null
  std::vector<Ref<Component>> _pendingStart;
  std::vector<Ref<Object>> _destroyQueue;
  std::vector<std::pair<std::string, StateProvider>> _stateKeys;
  bool _render = true;
  bool _liveHoles = false;

  // The one documented global (see above): set by the constructor, cleared by the destructor.
  inline static Engine* s_current = nullptr;
};

/// The layer of type T (or derived from it) of the current engine; null when no engine exists or
/// it has no such layer (a scene built without drawing, a test without sound). This is how
/// components, assets and game code reach a layer.
template <class T>
T* FindSubsystem() {
  Engine* engine = Engine::TryGet();
  return engine != nullptr ? engine->GetSubsystem<T>() : nullptr;
}

/// Copies a template (or any object) into the active scene, or under `parent`; the copy and its
/// subtree awake and enable at once (if active). References inside the copied tree point at the
/// copies.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
GameObject* Instantiate(const Template& original, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);
/// Destroys at the end of this frame (or once `delaySeconds` of game time have passed).
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);
/// A new empty object in the active scene.
GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
