#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class Texture;

/// Draws a mesh with a material at its object's world transform. The material is either a shared
/// material asset (`material`, e.g. "materials/figure": every renderer naming it changes when its
/// texture is set, as skins do), or, without one, this renderer's own settings below. The mesh is
/// a built-in shape
/// named in `mesh` ("box", "sphere", "capsule", "cylinder", "plane", "cone", at the builders'
/// default sizes; `meshScale` and `meshOffset` fit it inside the object without scaling the
/// object), or one set in code with SetMesh. Drawn while enabled and active.
///
/// JSON: `{"type": "MeshRenderer", "mesh": "sphere", "color": "#FF6655", "texture": "textures/skin",
/// "smoothness": 0.6}`.
class MeshRenderer : public Component {
  TUMBLE_COMPONENT(MeshRenderer)

  std::string mesh = "box";
  Asset<Material> material;  ///< shared; when set, the settings from `color` on are not used
  glm::vec3 meshScale{1.0f};
  glm::vec3 meshOffset{0.0f};
  glm::vec4 color{1.0f};
  Asset<Texture> texture;  ///< may be changed at any time (skins)
  glm::vec2 tiling{1.0f};
  float smoothness = 0.35f;
  glm::vec3 emission{0.0f};
  bool unlit = false;
  bool castShadows = true;
  bool receiveShadows = true;

  /// Animation clips may drive "color.r", "color.g", "color.b" and "color.a".
  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// A mesh made in code in place of the named shape (not copied with templates).
  void SetMesh(std::shared_ptr<Mesh> custom) { _custom = std::move(custom); }
  void SetTexture(std::shared_ptr<Texture> picture, std::string name = {});
  /// The mesh drawn now (the custom one, else the named shape; null for an unknown name).
  Mesh* currentMesh();
  /// The material drawn this frame: the shared one, else one made of this renderer's settings.
  const Material& currentMaterial();
  /// The matrix the mesh is drawn with: the object's, then offset and scale.
  glm::mat4 modelMatrix() const;

 private:
  std::shared_ptr<Mesh> _custom;
  std::shared_ptr<Mesh> _named;
  std::string _namedFor;
  bool _warned = false;
  Material _material;
};

}  // namespace engine
