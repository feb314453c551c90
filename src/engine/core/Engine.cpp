/*
 * Drives the component lifecycle. Activation puts a component in the live list and queues its
 * Start; RunFrame then walks that list once per phase, between the subsystem hooks. Callbacks may
 * enable, disable, create or destroy things at any point, so the lists tolerate change during a
 * walk: a disabled component leaves a null slot until Compact, and destroyed objects wait in a
 * queue until the end of the frame. Queues that outlive a callback hold Refs, which are tested
 * before use.
 */
#include "engine/core/Engine.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/CloneHierarchy.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"

namespace engine {
namespace {

template <class Fn>
void Guarded(Component& c, const char* what, Fn&& fn) {
  Guard([&] { return DescribeCallback(c, what); }, fn);
}

}  // namespace

Engine::Engine() {
  assert(s_current == nullptr && "Only one Engine may exist at a time: destroy the previous one first");
  s_current = this;
  // Whatever ran before this engine (an earlier one, or code with none) leaves nothing behind.
  detail::ResetClassWideState();
  _scheduler = std::make_unique<Scheduler>(_time);
  _scenes = std::make_unique<SceneManager>(*this);
  Template::RegisterLoader(_assets, _components);
}

Engine::~Engine() {
  // Callbacks run while every subsystem still exists, so components can unregister from them.
  UnloadObjects(_scenes->active());
  UnloadObjects(_scenes->persistent());
  ProcessDestroyQueue();
  _scenes.reset();
  _assets.ClearCache();  // templates free their prototypes before the subsystems go
  ClearSubsystems();
  _scheduler.reset();
  // Last, so that every OnDestroy above could still remove its listeners and release its instance.
  detail::ResetClassWideState();
  // Cleared last, so the callbacks and destructors above can still reach the engine through Get.
  s_current = nullptr;
}

Engine& Engine::Get() {
  assert(s_current && "No Engine exists: create one (tests: a fresh Engine per test) before using the engine");
  return *s_current;
}

// Pops from the back, so a subsystem goes while those ahead of it in the list still exist.
void Engine::ClearSubsystems() {
  while (!_subsystems.empty()) _subsystems.pop_back();
}

void Engine::ForEachSubsystem(const std::function<void(Subsystem&)>& fn) {
  // By index: a hook may add a subsystem.
  for (std::size_t i = 0; i < _subsystems.size(); ++i) fn(*_subsystems[i].subsystem);
}

void Engine::ActivateComponent(Component& c) {
  if (!c._awoken) {
    // Set before the call, so that an activation triggered from inside Awake does not run Awake
    // again.
    c._awoken = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
    // Awake may have deactivated or destroyed its own object, and then OnEnable must not follow.
    if (!c._gameObject->activeInHierarchy() || c.destroying()) return;
  }
  if (c._enabled && !c._enableCalled) {
    // The flag and the live slot are in place before OnEnable runs, so a component that disables
    // itself there is taken out again properly.
    c._enableCalled = true;
    c._liveIndex = static_cast<std::int64_t>(_live.size());
    _live.push_back(&c);
    if (!c._started) _pendingStart.emplace_back(&c);
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Engine::DeactivateComponent(Component& c, bool stopRoutines) {
  if (c._enableCalled) {
    c._enableCalled = false;
    if (c._liveIndex >= 0 && static_cast<std::size_t>(c._liveIndex) < _live.size()) {
      // The slot is emptied, not erased: RunPhase may be walking the list, and erasing would shift
      // the other components away from their _liveIndex.
      _live[static_cast<std::size_t>(c._liveIndex)] = nullptr;
      _liveHoles = true;
    }
    c._liveIndex = -1;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (stopRoutines) {
    _scheduler->StopAll(&c);
    _scheduler->CancelInvokes(&c);
  }
}

void Engine::RunPendingStarts() {
  while (!_pendingStart.empty()) {
    std::vector<Ref<Component>> batch;
    // A Start may activate more components, which join the now empty queue; the outer loop runs
    // them too before the phase begins.
    batch.swap(_pendingStart);
    for (const Ref<Component>& ref : batch) {
      Component* c = ref.get();
      // A component disabled before its Start is dropped here and queued again when it is next
      // enabled. One queued twice starts once, because of _started.
      if (!c || c->_started || !c->_enableCalled || c->destroying()) continue;
      c->_started = true;
      Guarded(*c, "Start", [&] { c->Start(); });
    }
  }
}

void Engine::RunPhase(Phase phase) {
  // The count is fixed up front, so components enabled during a phase wait for a later one.
  // Indexing is needed because their arrival can reallocate the list.
  const std::size_t count = _live.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = _live[i];
    // A component first enabled during Update has not started yet, so it also misses this frame's
    // LateUpdate.
    if (!c || !c->_started) continue;
    switch (phase) {
      case Phase::FixedUpdate:
        Guarded(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
        break;
      case Phase::Update:
        Guarded(*c, "Update", [&] { c->Update(); });
        break;
      case Phase::LateUpdate:
        Guarded(*c, "LateUpdate", [&] { c->LateUpdate(); });
        break;
    }
  }
}

// Closes the gaps while keeping the order: [A, null, B, null, C] becomes [A, B, C] with B's index
// going from 2 to 1. It must not run during a phase, where moving entries would make the walk skip
// some.
void Engine::Compact() {
  if (!_liveHoles) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < _live.size(); ++r) {
    if (!_live[r]) continue;
    _live[r]->_liveIndex = static_cast<std::int64_t>(w);
    _live[w++] = _live[r];
  }
  _live.resize(w);
  _liveHoles = false;
}

void Engine::RunFrame(double unscaledDeltaSeconds) {
  // 1. Input
  ForEachSubsystem([&](Subsystem& s) { s.PollInput(_input); });
  _time.BeginFrame(unscaledDeltaSeconds);
  _input.BeginFrame();
  ForEachSubsystem([](Subsystem& s) { s.BeginFrame(); });
  // 2. Fixed steps
  while (_time.TakeFixedStep()) {
    _time.SetInFixedStep(true);
    // Repeated in each step, so an object made in one fixed step gets its Start before its first
    // FixedUpdate in the next.
    RunPendingStarts();
    RunPhase(Phase::FixedUpdate);
    const float step = _time.fixedDeltaTime();
    // Comes after FixedUpdate, so subsystems step with what the components set in this same step.
    ForEachSubsystem([step](Subsystem& s) { s.FixedStep(step); });
    _time.EndFixedStep();
    _time.SetInFixedStep(false);
  }
  // 3. Update
  RunPendingStarts();
  ForEachSubsystem([](Subsystem& s) { s.PreUpdate(); });
  RunPhase(Phase::Update);
  // 4. Routines and delayed calls
  _scheduler->Tick();
  // 5. Animation
  const float dt = _time.deltaTime();
  ForEachSubsystem([dt](Subsystem& s) { s.Animate(dt); });
  // 6. LateUpdate
  RunPhase(Phase::LateUpdate);
  // 7. Render
  if (_render) ForEachSubsystem([](Subsystem& s) { s.Render(); });
  // 8. End of frame
  ProcessDestroyQueue();
  _scenes->EndOfFrame();
  ForEachSubsystem([](Subsystem& s) { s.EndFrame(); });
  Compact();
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object->destroying()) return;
  if (delaySeconds > 0.0f) {
    Ref<GameObject> ref(object);
    // The call has no owner, so no component's CancelInvoke drops it, and the Ref covers an object
    // that is gone before the delay ends.
    _scheduler->Invoke(
        [this, ref] {
          if (ref) Destroy(ref.get());
        },
        delaySeconds, 0.0f, nullptr);
    return;
  }
  // The list grows as it is walked, parents before children. The whole subtree is marked at once,
  // so a later Destroy on a child returns early, but only the top object is queued.
  std::vector<GameObject*> subtree{object};
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    subtree[i]->_destroying = true;
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
  }
  object->transform().MarkChanged();
  _destroyQueue.emplace_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroying()) return;
  component->_destroying = true;
  if (component->_gameObject) component->transform().MarkChanged();
  _destroyQueue.emplace_back(component);
}

void Engine::RunCallbacksForDestroy(GameObject& object) {
  // All components of the object are disabled, and their routines stopped, before the first
  // OnDestroy, so that one never runs beside a sibling that is still live.
  for (std::size_t i = 0; i < object._components.size(); ++i) DeactivateComponent(*object._components[i], true);
  for (std::size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    if (c._awoken) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  // A copy, because the callbacks below may change the child list.
  const std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) RunCallbacksForDestroy(child->gameObject());
}

void Engine::DestroyImmediate(GameObject& object) {
  Ref<GameObject> ref(&object);
  object._destroying = true;
  RunCallbacksForDestroy(object);
  // The callbacks may already have freed the object.
  if (!ref) return;
  if (Transform* parent = object.transform().parent()) {
    parent->MarkChanged();
    // Detached before it is freed, or the parent would keep a dangling child pointer.
    std::erase(parent->_children, &object.transform());
    object.transform()._parent = nullptr;
  }
  object.scene().Free(&object);
}

void Engine::ProcessDestroyQueue() {
  // An OnDestroy may queue more objects; they go into a fresh queue and are handled by another
  // pass.
  while (!_destroyQueue.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(_destroyQueue);
    for (const Ref<Object>& ref : batch) {
      Object* o = ref.get();
      // An entry is null if its object was already freed, for instance along with its root in
      // UnloadObjects.
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyImmediate(*go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DeactivateComponent(*c, true);
        if (c->_awoken) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        auto& list = c->gameObject()._components;
        // Erasing the owning pointer frees the component, so `c` must not be used after this.
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      }
    }
  }
}

void Engine::UnloadObjects(Scene& scene) {
  ForEachSubsystem([&scene](Subsystem& s) { s.OnSceneUnloading(scene); });
  const std::vector<GameObject*> roots = scene.roots();
  // Held as Refs, since destroying one root may run callbacks that free another.
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (const Ref<GameObject>& r : refs) {
    if (r) DestroyImmediate(*r);
  }
  ProcessDestroyQueue();
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The whole hierarchy moves, even when a child is passed, so parents and children stay in one
  // scene.
  GameObject* root = &object->transform().root().gameObject();
  Scene& target = _scenes->persistent();
  if (&root->scene() == &target) return;
  std::vector<GameObject*> subtree{root};
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
  }
  // Taken before the loop moves the root out of this scene.
  Scene& from = root->scene();
  for (GameObject* o : subtree) target.Adopt(from.Release(o), o == root);
}

// Adding an existing key replaces its provider and keeps its place in the list.
void Engine::AddStateKey(std::string key, StateProvider provider) {
  for (auto& [k, p] : _stateKeys) {
    if (k == key) {
      p = std::move(provider);
      return;
    }
  }
  _stateKeys.emplace_back(std::move(key), std::move(provider));
}

namespace {
// Floats in the state file as their shortest decimal form (0.02, not 0.0199999995).
double Shortest(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
  return std::strtod(buffer, nullptr);
}
}  // namespace

nlohmann::json Engine::StateJson() {
  nlohmann::json j = nlohmann::json::object();
  j["scene"] = _scenes->activeSceneName();
  j["frame"] = _time.frameCount();
  j["time"] = _time.time();
  j["unscaledTime"] = _time.unscaledTime();
  j["timeScale"] = Shortest(_time.timeScale());
  j["fixedDeltaTime"] = Shortest(_time.fixedDeltaTime());
  for (const auto& [key, provider] : _stateKeys) {
    // Caught per key, so one failing provider yields null for its own key and the rest of the
    // state is still written.
    try {
      j[key] = provider ? provider() : nlohmann::json();
    } catch (const std::exception& e) {
      Log::Error("State key " + key + " failed: " + e.what());
      j[key] = nullptr;
    }
  }
  return j;
}

GameObject* Instantiate(const Template& original, Transform* parent) { return Instantiate(original.root(), parent); }

GameObject* Instantiate(const Template& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
  return Instantiate(original.root(), position, rotation, parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  // The copy joins its parent's scene; without a parent it goes to the active scene, wherever the
  // original lives.
  Scene& scene = parent ? parent->gameObject().scene() : Engine::Get().scenes().active();
  return CloneHierarchy(original, scene, parent);
}

GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
  Scene& scene = parent ? parent->gameObject().scene() : Engine::Get().scenes().active();
  return CloneHierarchy(original, scene, parent,
                        [&](GameObject& copy) { copy.transform().SetPositionAndRotation(position, rotation); });
}

void Destroy(GameObject* object, float delaySeconds) { Engine::Get().Destroy(object, delaySeconds); }
void Destroy(Component* component) { Engine::Get().Destroy(component); }
void DontDestroyOnLoad(GameObject* object) { Engine::Get().DontDestroyOnLoad(object); }

GameObject* CreateGameObject(std::string name, Transform* parent) {
  Scene& scene = parent ? parent->gameObject().scene() : Engine::Get().scenes().active();
  return scene.CreateObject(std::move(name), parent);
}

}  // namespace engine
