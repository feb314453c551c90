/*
 * Fills two registries owned by the caller: one with the component types of the drawing side, one
 * with a loader that turns picture files into shared textures.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<MeshRenderer>();
  registry.Register<Camera>();
  registry.Register<Light>();
  registry.Register<ParticleSystem>();
  registry.Register<RenderSettings>();
}

void RegisterRenderAssetLoaders(Assets& assets) {
  assets.RegisterLoader<Texture>(
      {".png", ".jpg", ".jpeg"},
      [](Assets&, const std::string& name, const std::filesystem::path& file) -> Result<std::shared_ptr<Texture>> {
        // A failed load answers null and leaves its reason in `error`; the asset's name goes in
        // front so the message tells which picture failed.
        std::string error;
        std::shared_ptr<Texture> texture = Texture::Load(file, &error);
        if (!texture) return Error{name + ": " + error};
        return texture;
      });
}

}  // namespace engine
