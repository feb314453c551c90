/*
 * Registers the drawing components and the loaders for pictures and materials. A material names
 * its texture, which is resolved through the same Assets while the document is read, so the second
 * loader relies on the first.
 */
#include "engine/render/RenderSetup.h"

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

/// A material document as JSON spells it; the texture is named, so it loads through the assets.
struct MaterialDocument {
  // Takes the values of all keys but "texture", which are read straight into it.
  Material m;
  Asset<Texture> texture;
  void Reflect(Fields& f) {
    f("color", m.color)("texture", texture)("tiling", m.tiling)("smoothness", m.smoothness)("emission", m.emission)(
        "unlit", m.unlit)("castShadows", m.castShadows)("receiveShadows", m.receiveShadows);
  }
};

}  // namespace

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<MeshRenderer>();
  registry.Register<Camera>();
  registry.Register<Light>();
  registry.Register<ParticleSystem>();
  registry.Register<RenderSettings>();
}

void RegisterRenderAssets(Assets& assets) {
  assets.RegisterLoader<Texture>(
      {".png", ".jpg", ".jpeg"},
      [](Assets&, const std::string& name, const std::filesystem::path& file) -> Result<std::shared_ptr<Texture>> {
        std::string error;
        // Null means failure, with the reason in `error`; the caller gets it as an Error, not as a
        // null texture.
        std::shared_ptr<Texture> texture = Texture::Open(file, &error);
        if (!texture) return Error{name + ": " + error};
        return texture;
      });
  assets.RegisterLoader<Material>(
      {".json"},
      [](Assets& a, const std::string&, const std::filesystem::path& file) -> Result<std::shared_ptr<Material>> {
        Result<nlohmann::json> json = Assets::ParseJsonFile(file);
        if (!json) return Error{json.error()};
        MaterialDocument doc;
        Fields fields;
        // This only binds keys to the members of `doc`; the values arrive in ReadFields, so `doc`
        // must stay in place until then.
        doc.Reflect(fields);
        ReadContext ctx(file.string(), &a);
        if (!json->is_object()) return Error{file.string() + ": a material is a JSON object"};
        if (!ReadFields(fields, *json, ctx, "Material")) return Error{ctx.ErrorText()};
        // The handle is filled by ReadFields, so copying it any earlier would leave the material
        // without its picture.
        doc.m.texture = doc.texture.ptr;
        return std::make_shared<Material>(doc.m);
      });
}

}  // namespace engine
