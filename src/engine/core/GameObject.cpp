/*
 * Keeps an object's active state, components and place in the hierarchy consistent, and passes
 * physics events to its components. Activation and reparenting both end in RefreshActiveMany,
 * which first settles the flags of whole subtrees and then has Engine run the callbacks. Those
 * callbacks may add components, destroy objects or switch them off again, so the loops around them
 * re-read sizes and state at each step.
 */
#include "engine/core/GameObject.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene& scene) : _name(std::move(name)), _transform(*this), _scene(&scene) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("Layer out of range for " + _name + ": " + std::to_string(layer));
    return;
  }
  _layer = layer;
}

bool GameObject::_scene_live() const { return _scene->live(); }

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActive();
}

// An object is active when its parent is, its own flag is set and its scene is live; a root counts
// as having an active parent. Parents are listed before their children, and the flag is stored
// before the recursion because the children read it.
void GameObject::CollectActiveChanges(std::vector<GameObject*>& changed) {
  const Transform* parent = _transform.parent();
  const bool parentActive = parent ? parent->gameObject()._activeInHierarchy : true;
  const bool now = parentActive && _activeSelf && _scene->live();
  if (now == _activeInHierarchy) return;  // the subtree below keeps its state
  _activeInHierarchy = now;
  _transform.MarkChanged();
  changed.push_back(this);
  for (Transform* child : _transform.children()) child->gameObject().CollectActiveChanges(changed);
}

void GameObject::RefreshActive() { RefreshActiveMany({this}); }

void GameObject::RefreshActiveMany(const std::vector<GameObject*>& roots) {
  // Flags first for every object, callbacks after: an Awake can then find the components of any
  // object that becomes active with it, as designers expect.
  std::vector<GameObject*> changed;
  for (GameObject* root : roots) root->CollectActiveChanges(changed);
  if (changed.empty()) return;
  Engine* engine = Engine::TryGet();
  if (!engine) return;
  // Refs instead of raw pointers, as a callback may destroy an object further down the list; one
  // that no longer resolves is skipped.
  std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
  for (const Ref<GameObject>& ref : refs) {
    GameObject* o = ref.get();
    if (!o) continue;
    const bool target = o->_activeInHierarchy;
    // Walk by index: callbacks may add components.
    for (std::size_t i = 0; i < o->_components.size(); ++i) {
      if (o->_activeInHierarchy != target) break;  // a callback flipped it; that call did the rest
      Component& c = *o->_components[i];
      if (c.destroying()) continue;
      if (target) {
        engine->ActivateComponent(c);
      } else {
        engine->DeactivateComponent(c, true);
      }
    }
  }
}

void GameObject::AddComponentInternal(std::unique_ptr<Component> component, bool runLifecycle) {
  component->_gameObject = this;
  Component& c = *component;
  // The reference taken above survives this move: the component stays where it is on the heap
  // while ownership passes to the list.
  _components.push_back(std::move(component));
  _transform.MarkChanged();
  if (runLifecycle && _activeInHierarchy) {
    if (Engine* engine = Engine::TryGet()) engine->ActivateComponent(c);
  }
}

void GameObject::SetParentInternal(Transform* parent, bool worldPositionStays) {
  Transform* old = _transform._parent;
  if (old == parent) return;
  if (parent && parent->IsChildOf(_transform)) {
    Log::Error("Cannot make " + _name + " a child of its own descendant " + parent->gameObject().name());
    return;
  }
  // The world pose is read before any link changes, since afterwards it would be worked out from
  // the new parent.
  const glm::vec3 worldPos = _transform.position();
  const glm::quat worldRot = _transform.rotation();
  const glm::vec3 worldScale = _transform.lossyScale();

  if (old) {
    old->MarkChanged();
    std::erase(old->_children, &_transform);
  } else {
    _scene->RemoveRoot(this);
  }
  _transform._parent = parent;

  Scene* target = parent ? &parent->gameObject().scene() : _scene;
  if (target != _scene) {
    // Move the whole subtree to the parent's scene.
    std::vector<GameObject*> subtree{this};
    // The list grows while it is walked, so deeper descendants are gathered too, all before
    // ownership of the first object moves.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
      for (Transform* c : subtree[i]->_transform.children()) subtree.push_back(&c->gameObject());
    }
    for (GameObject* o : subtree) {
      Scene* from = o->_scene;
      target->Adopt(from->Release(o), false);
    }
  }
  if (parent) {
    parent->_children.push_back(&_transform);
  } else {
    _scene->AddRoot(this);
  }
  _transform.MarkChanged();

  if (worldPositionStays) {
    _transform.SetPositionAndRotation(worldPos, worldRot);
    const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
    // World scale 6 under a parent of scale 2 becomes local scale 3; the floor keeps a parent
    // scale of zero from dividing by zero.
    _transform.SetLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-6f)));
  } else {
    _transform._dirty = false;
    _transform.MarkDirty();
  }
  // Comes last because it can run callbacks, which then find the links, scene and pose already
  // settled.
  RefreshActive();
}

int GameObject::RootIndex() const { return _scene->RootIndex(this); }

void GameObject::SetRootIndex(int index) {
  // Removed first, so the index applies to the root list without this object.
  _scene->RemoveRoot(this);
  _scene->AddRoot(this, index);
  _transform.MarkChanged();
}

namespace {
// Each component is tested just before its call, so one disabled by an earlier callback is
// skipped, and deactivating the owner silences the rest. Guard confines an exception to the
// component that threw it.
template <class Fn>
void ForEachEnabled(std::vector<std::unique_ptr<Component>>& components, const GameObject& owner, const char* callback,
                    Fn&& fn) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    if (!owner.activeInHierarchy() || c.destroying() || !c.enabled()) continue;
    Guard([&] { return DescribeCallback(c, callback); }, [&] { fn(c); });
  }
}
}  // namespace

void GameObject::SendCollisionEnter(const Collision& collision) {
  ForEachEnabled(_components, *this, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(collision); });
}
void GameObject::SendTriggerEnter(Collider& other) {
  ForEachEnabled(_components, *this, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(other); });
}
void GameObject::SendTriggerStay(Collider& other) {
  ForEachEnabled(_components, *this, "OnTriggerStay", [&](Component& c) { c.OnTriggerStay(other); });
}
void GameObject::SendTriggerExit(Collider& other) {
  ForEachEnabled(_components, *this, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(other); });
}

}  // namespace engine
