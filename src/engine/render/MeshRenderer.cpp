/*
 * Lists the renderer with RenderSystem while enabled, and works out its mesh, material and matrix
 * when asked. The public fields are read again on each request, so changing them needs no
 * notification.
 */
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine {

void MeshRenderer::Reflect(Fields& f) {
  f("mesh", mesh)("material", material)("meshScale", meshScale)("meshOffset", meshOffset)
      .AnimatedColour("color", color)("texture", texture)("tiling", tiling)("smoothness", smoothness)(
          "emission", emission)("unlit", unlit)("castShadows", castShadows)("receiveShadows", receiveShadows);
}

void MeshRenderer::OnEnable() { RenderSystem::Enlist(this); }
void MeshRenderer::OnDisable() { RenderSystem::Delist(this); }

void MeshRenderer::SetTexture(std::shared_ptr<Texture> picture, std::string name) {
  // Has to come before the moves below, which empty picture.
  if (name.empty() && picture) name = picture->name();
  texture = Asset<Texture>{std::move(name), std::move(picture)};
}

Mesh* MeshRenderer::currentMesh() {
  if (_custom) return _custom.get();
  // Looks the shape up again when the name has changed or nothing was ever found. _warned stops an
  // unknown name from being looked up and logged on every call.
  if (_namedFor != mesh || (!_named && !_warned)) {
    _namedFor = mesh;
    _named = Mesh::Primitive(mesh);
    _warned = false;
    if (!_named) {
      _warned = true;
      Log::Warning("MeshRenderer on " + gameObject().name() + ": no built-in mesh named '" + mesh + "'");
    }
  }
  return _named.get();
}

// Without a shared material the result refers to _material, which the next call overwrites.
const Material& MeshRenderer::currentMaterial() {
  if (material) return *material;
  _material.color = color;
  _material.texture = texture.ptr;
  _material.tiling = tiling;
  _material.smoothness = smoothness;
  _material.emission = emission;
  _material.unlit = unlit;
  _material.castShadows = castShadows;
  _material.receiveShadows = receiveShadows;
  return _material;
}

glm::mat4 MeshRenderer::modelMatrix() const {
  // The scale applies to a vertex first, so it leaves the offset alone: x = 1 with scale 2 and
  // offset 3 lands at 5 in object space.
  return glm::scale(glm::translate(transform().localToWorldMatrix(), meshOffset), meshScale);
}

}  // namespace engine
