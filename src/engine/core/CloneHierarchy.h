#pragma once

#include <functional>

namespace engine {

class GameObject;
class Scene;
class Transform;

/// Copies `original` and its subtree into `scene` (under `parent` if given) without running any
/// lifecycle until it is done; references inside the copied tree are pointed at the copies. Then
/// `beforeActivate` may place the copy, and the copy takes the original's active flag, which in a
/// live scene runs Awake and OnEnable over the subtree.
GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent,
                           const std::function<void(GameObject&)>& beforeActivate = {});

}  // namespace engine
