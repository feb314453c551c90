#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

/// Owns game objects. A live scene runs the component lifecycle; a scene that is not live holds
/// prototypes (a loaded template, or a scene being built before its activation) whose components
/// never awake.
class Scene {
 public:
  Scene(std::string name, bool live) : _name(std::move(name)), _live(live) {}
  /// Frees every object without callbacks: Engine::UnloadScene runs them first for live scenes.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  bool live() const { return _live; }

  /// A new active object at the root (or under `parent`, which must be in this scene); in a live
  /// scene it is active at once.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// The same, with its active flag off, so nothing awakes until the caller activates it.
  GameObject* CreateObjectInactive(std::string name, Transform* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return _roots; }
  /// "Root/Child/Grandchild".
  GameObject* Find(std::string_view path) const;
  std::size_t objectCount() const { return _objects.size(); }

  /// Every component of type T in the scene, in hierarchy order.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* root : _roots) {
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* root : _roots) {
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  // --- engine internals
  void SetLive(bool live) { _live = live; }
  GameObject* Adopt(std::unique_ptr<GameObject> object, bool asRoot);
  std::unique_ptr<GameObject> Release(GameObject* object);
  void AddRoot(GameObject* object, int index = -1);
  void RemoveRoot(GameObject* object);
  int RootIndex(const GameObject* object) const;
  /// Frees an object and its subtree (callbacks already run). It must be detached from its parent.
  void Free(GameObject* object);

 private:
  std::unique_ptr<GameObject> TakeSlot(GameObject* object);
  std::string _name;
  bool _live;
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<GameObject*> _roots;
};

}  // namespace engine
