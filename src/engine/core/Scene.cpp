/*
 * Owns game objects in a flat array and keeps a separate, non-owning list of the roots in order.
 * Each object stores its own array index, so taking one out needs no search: the last object fills
 * the gap. The array's order therefore says nothing about the hierarchy, which lives in the
 * transforms and the root list.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() {
  // Children first keeps parents' child lists valid while objects go.
  _roots.clear();
  while (!_objects.empty()) _objects.pop_back();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(std::move(name), *this);
  GameObject* raw = Adopt(std::move(object), parent == nullptr);
  if (parent) {
    raw->SetParentInternal(parent, false);
  } else {
    raw->RefreshActive();
  }
  return raw;
}

GameObject* Scene::CreateObjectInactive(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(std::move(name), *this);
  // Switched off before the object is adopted or gets its parent, so neither step can find it
  // active.
  object->SetActiveSilently(false);
  GameObject* raw = Adopt(std::move(object), parent == nullptr);
  if (parent) raw->SetParentInternal(parent, false);
  return raw;
}

// "A/B/C" looks for a root "A" and hands "B/C" to its transform. Several roots may share a name,
// so a failed search goes on to the next one.
GameObject* Scene::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : _roots) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object, bool asRoot) {
  GameObject* raw = object.get();
  raw->_scene = this;
  raw->_sceneIndex = _objects.size();
  _objects.push_back(std::move(object));
  if (asRoot) _roots.push_back(raw);
  return raw;
}

std::unique_ptr<GameObject> Scene::TakeSlot(GameObject* object) {
  const std::size_t i = object->_sceneIndex;
  // An object that this scene doesn't hold at its stored index yields null and changes nothing.
  if (i >= _objects.size() || _objects[i].get() != object) return nullptr;
  std::unique_ptr<GameObject> out = std::move(_objects[i]);
  // Taking slot 1 of 4 moves the object in slot 3 to slot 1, whose stored index must follow or its
  // own later removal would fail.
  if (i + 1 != _objects.size()) {
    _objects[i] = std::move(_objects.back());
    _objects[i]->_sceneIndex = i;
  }
  _objects.pop_back();
  return out;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
  std::unique_ptr<GameObject> out = TakeSlot(object);
  if (out) RemoveRoot(object);
  return out;
}

// Adding a root twice has no effect and doesn't move it; a negative or too large index appends.
void Scene::AddRoot(GameObject* object, int index) {
  if (std::find(_roots.begin(), _roots.end(), object) != _roots.end()) return;
  if (index < 0 || index >= static_cast<int>(_roots.size())) {
    _roots.push_back(object);
  } else {
    _roots.insert(_roots.begin() + index, object);
  }
}

void Scene::RemoveRoot(GameObject* object) { std::erase(_roots, object); }

int Scene::RootIndex(const GameObject* object) const {
  auto it = std::find(_roots.begin(), _roots.end(), object);
  return it == _roots.end() ? -1 : static_cast<int>(it - _roots.begin());
}

void Scene::Free(GameObject* object) {
  // Collect the subtree, then drop it from the owner list in one pass.
  std::vector<GameObject*> subtree{object};
  // Loops by index because the vector grows while it is walked. Parents land ahead of their
  // descendants, which the freeing from the back below relies on.
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
  }
  // Done while the object still exists, so the root list never holds a freed pointer.
  RemoveRoot(object);
  std::vector<std::unique_ptr<GameObject>> doomed;
  for (GameObject* o : subtree) {
    if (auto owned = TakeSlot(o)) doomed.push_back(std::move(owned));
  }
  // Free children before parents.
  while (!doomed.empty()) doomed.pop_back();
}

}  // namespace engine
