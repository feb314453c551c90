/*
 * Loads a template's JSON into a scene of its own and hands out a shared object that owns that
 * scene. The registered loader parses the file, lets SceneBuilder fill the scene, and passes scene
 * and root on together; a failure at either step returns an Error instead.
 */
#include "engine/core/Template.h"

#include <filesystem>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"

namespace engine {

Template::Template(std::string name, std::unique_ptr<Scene> scene, GameObject* root)
    : _name(std::move(name)), _scene(std::move(scene)), _root(root) {}

Template::~Template() = default;

void Template::RegisterLoader(Assets& assets, const ComponentRegistry& registry) {
  // The loader captures this pointer, not a copy, so the registry must outlive every later load.
  const ComponentRegistry* reg = &registry;
  assets.RegisterLoader<Template>({".json"},
                                  [reg](Assets& a, const std::string& name,
                                        const std::filesystem::path& file) -> Result<std::shared_ptr<Template>> {
                                    auto json = Assets::ParseJsonFile(file);
                                    if (!json) return Error{json.error()};
                                    auto scene = std::make_unique<Scene>(name, false);
                                    SceneBuilder builder(a, *reg, file.string());
                                    GameObject* root = builder.BuildTemplate(json.value(), *scene);
                                    if (!builder.ok() || !root) return Error{builder.ErrorText()};
                                    // Moving the unique_ptr leaves the Scene where it is, so root
                                    // still points into it.
                                    return std::make_shared<Template>(name, std::move(scene), root);
                                  });
}

}  // namespace engine
