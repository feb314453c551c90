#pragma once

#include <functional>
#include <map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;
class Scene;
class Transform;

/// Copies `original` and its subtree into `scene` (under `parent` if given) without running any
/// lifecycle until it is done; references inside the copied tree are pointed at the copies. Then
/// `beforeActivate` may place the copy, and the copy takes the original's active flag, which in a
/// live scene runs Awake and OnEnable over the subtree.
GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent,
                           const std::function<void(GameObject&)>& beforeActivate = {});

/// `to` (a component of the same type) takes `from`'s settings and enabled flag, without any
/// lifecycle call. References still point where `from`'s do: PointReferencesThrough moves them.
void CopyComponentSettings(Component& from, Component& to);

/// Points the object references of `components` that `map` knows at what it maps them to (the
/// others become null): how a copy's references come to name the copy's own objects.
void PointReferencesThrough(const std::map<const Object*, Object*>& map, const std::vector<Component*>& components);

}  // namespace engine
