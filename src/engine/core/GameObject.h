#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// A named object in a scene with a tag, a layer, an active flag, a transform and components.
/// Made by Scene::CreateObject, by copying a template (engine::Instantiate) or by a scene load;
/// owned by its scene; freed at the end of the frame in which it was destroyed (engine::Destroy).
class GameObject : public Object {
 public:
  GameObject(std::string name, Scene& scene);
  ~GameObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  /// 0..31; names come from the LayerNames table in Engine.
  int layer() const { return _layer; }
  void SetLayer(int layer);

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  /// Runs OnEnable/OnDisable (and first Awakes) on the whole subtree at once, in hierarchy order.
  void SetActive(bool active);

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return *_scene; }

  /// Adds a component; in an active object of a live scene it awakes and enables at once.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AddComponentInternal(std::move(c), true);
    return raw;
  }
  /// Adds a component made elsewhere (e.g. by the component registry), with the same lifecycle.
  Component* AddComponent(std::unique_ptr<Component> component, bool runLifecycle = true) {
    Component* raw = component.get();
    AddComponentInternal(std::move(component), runLifecycle);
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (c->destroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components) {
      if (c->destroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// On this object or a descendant, depth first; inactive descendants only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy && _scene_live()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// On this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Dispatch slots: call the callback on every enabled component (the physics layer calls these
  // after its step). The list is walked by index, so callbacks may add components.
  void SendCollisionEnter(const Collision& collision);
  void SendTriggerEnter(Collider& other);
  void SendTriggerStay(Collider& other);
  void SendTriggerExit(Collider& other);

  // --- engine internals
  /// Sets the flag without callbacks: only for objects that are not active in a live scene yet
  /// (being built or copied).
  void SetActiveSilently(bool active) { _activeSelf = active; }
  void SetParentInternal(Transform* parent, bool worldPositionStays);
  int RootIndex() const;
  void SetRootIndex(int index);
  /// Recomputes activeInHierarchy for this subtree and runs the callbacks it implies.
  void RefreshActive();
  /// The same for several subtrees at once (a scene swap): every flag changes before any callback.
  static void RefreshActiveMany(const std::vector<GameObject*>& roots);

 private:
  friend class Scene;
  friend class Engine;
  void AddComponentInternal(std::unique_ptr<Component> component, bool runLifecycle);
  void CollectActiveChanges(std::vector<GameObject*>& changed);
  bool _scene_live() const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && _scene_live()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : _transform.children()) child->gameObject().CollectInChildren(out, includeInactive);
  }

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  Transform _transform;
  Scene* _scene;
  std::size_t _sceneIndex = 0;  // slot in the scene's owner list
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

}  // namespace engine
