/*
 * Copies a hierarchy in two passes that share one map. The first walks the tree, makes inactive
 * objects and detached components, and records which copy stands for which original. The second
 * rewrites the copies' references through that map, and has to wait for the whole tree because a
 * component may name an object that is copied after it. The root's active flag comes last, since
 * setting it can start callbacks.
 */
#include "engine/core/CloneHierarchy.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

GameObject* CloneRecursive(const GameObject& src, Scene& scene, Transform* parent,
                           std::map<const Object*, Object*>& map, std::vector<Component*>& made) {
  GameObject* dst = scene.CreateObjectInactive(src.name(), parent);
  dst->SetTag(src.tag());
  dst->SetLayer(src.layer());
  dst->transform().SetLocalPositionAndRotation(src.transform().localPosition(), src.transform().localRotation());
  dst->transform().SetLocalScale(src.transform().localScale());
  map[&src] = dst;
  for (const auto& c : src.components()) {
    // A component being destroyed gets no copy and no map entry, so references to it become null
    // in the copies.
    if (c->destroying()) continue;
    std::unique_ptr<Component> copy = c->NewOfSameType();
    CopyComponentSettings(*c, *copy);
    // Moving the unique_ptr below keeps the component's address, so this entry stays valid.
    map[c.get()] = copy.get();
    made.push_back(dst->AddComponent(std::move(copy), false));
  }
  for (Transform* child : src.transform().children()) {
    if (child->gameObject().destroying()) continue;
    GameObject* childCopy = CloneRecursive(child->gameObject(), scene, &dst->transform(), map, made);
    // Safe to set early without callbacks, because the copied root above is still inactive.
    childCopy->SetActiveSilently(child->gameObject().activeSelf());
  }
  return dst;
}

}  // namespace

void CopyComponentSettings(Component& from, Component& to) {
  Fields source, target;
  from.Reflect(source);
  to.Reflect(target);
  CopyFields(target, source);
  to.SetEnabledSilently(from.enabled());
}

void PointReferencesThrough(const std::map<const Object*, Object*>& map, const std::vector<Component*>& components) {
  const std::function<Object*(Object*)> remap = [&map](Object* o) -> Object* {
    auto it = map.find(o);
    return it == map.end() ? nullptr : it->second;
  };
  for (Component* c : components) {
    Fields f;
    c->Reflect(f);
    RemapFields(f, remap);
  }
}

GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent,
                           const std::function<void(GameObject&)>& beforeActivate) {
  std::map<const Object*, Object*> map;
  std::vector<Component*> made;
  GameObject* root = CloneRecursive(original, scene, parent, map, made);
  PointReferencesThrough(map, made);
  // Runs while the copy is inactive, so Awake already sees the placement made here.
  if (beforeActivate) beforeActivate(*root);
  root->SetActive(original.activeSelf());
  return root;
}

}  // namespace engine
