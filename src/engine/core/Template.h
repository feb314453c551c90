#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Result.h"

namespace engine {

class Assets;
class ComponentRegistry;
class GameObject;
class Scene;
class Transform;

/// A loaded template: a prototype hierarchy, kept in a scene that is not live (its components
/// never awake), copied by Instantiate. Loaded from "<name>.json" under the asset roots.
class Template {
 public:
  Template(std::string name, std::unique_ptr<Scene> scene, GameObject* root);
  ~Template();
  const std::string& name() const { return _name; }
  GameObject& root() const { return *_root; }

  /// The asset loader for templates; needs the registry to make components.
  static void RegisterLoader(Assets& assets, const ComponentRegistry& registry);

 private:
  std::string _name;
  std::unique_ptr<Scene> _scene;
  GameObject* _root;
};

/// Builds objects from the JSON of templates and scenes:
///
///     { "name": "Ball", "tag": "Ball", "layer": "Default", "active": true,
///       "transform": { "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1] },
///       "components": [ { "type": "Rigidbody", "enabled": true, "mass": 0.3 } ],
///       "children": [ … ] }
///
/// An entry with "$template": NAME copies that template instead; its "name", "tag", "layer",
/// "active" and "transform" override the copy's, its "components" change the first component of
/// each type named (or add one), and its "children" are added to the copy — except a child entry
/// whose "name" is that of a child the copy already has: it changes that child the same way
/// (components, settings, its own children), so a variant can dress a template's inner parts. Such
/// a child entry may also name a "$template" of its own, without children: that template's tag,
/// layer and components dress the child first, then the entry's settings apply, so parts that
/// share settings write them once.
/// `{"$ref": "A/B"}` settings are resolved once the whole document is built.
class SceneBuilder {
 public:
  SceneBuilder(Assets& assets, const ComponentRegistry& registry, std::string file)
      : _registry(registry), _ctx(std::move(file), &assets) {}

  /// One object tree (a template document). Refs are relative to its root.
  GameObject* BuildTemplate(const nlohmann::json& json, Scene& scene);
  /// A scene document {"name": …, "objects": [ … ]}. Refs start with a root object's name.
  bool BuildScene(const nlohmann::json& json, Scene& scene);
  const ReadContext& context() const { return _ctx; }
  bool ok() const { return _ctx.ok(); }
  std::string ErrorText() const { return _ctx.ErrorText(); }

 private:
  GameObject* BuildObject(const nlohmann::json& json, Scene& scene, Transform* parent);
  bool ReadObjectHeader(const nlohmann::json& json, GameObject& object);
  void ReadComponents(const nlohmann::json& list, GameObject& object, bool modifyExisting);
  void ReadChildren(const nlohmann::json& json, Scene& scene, GameObject& object, bool mergeByName);
  void MergeObject(const nlohmann::json& json, Scene& scene, GameObject& object);
  void ResolveRefs(const std::function<GameObject*(std::string_view)>& find);

  const ComponentRegistry& _registry;
  ReadContext _ctx;
};

/// Copies `original` and its subtree into `scene` (under `parent` if given) without running any
/// lifecycle until it is done; references inside the copied tree are pointed at the copies. Then
/// `beforeActivate` may place the copy, and the copy takes the original's active flag, which in a
/// live scene runs Awake and OnEnable over the subtree.
GameObject* CloneHierarchy(const GameObject& original, Scene& scene, Transform* parent,
                           const std::function<void(GameObject&)>& beforeActivate = {});

}  // namespace engine
