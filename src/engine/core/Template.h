#pragma once

#include <memory>
#include <string>

namespace engine {

class Assets;
class ComponentRegistry;
class GameObject;
class Scene;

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

}  // namespace engine
