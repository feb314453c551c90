#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture;

/// How a surface looks: a colour (sRGB, multiplied with the texture), an optional texture that can
/// be swapped at any time (skins do), and a few knobs of the shared lit shader.
struct Material {
  glm::vec4 color{1.0f};
  std::shared_ptr<Texture> texture;  ///< null: plain colour
  glm::vec2 tiling{1.0f};            ///< texture repeats across the surface
  float smoothness = 0.35f;          ///< 0 matte .. 1 glossy highlight
  glm::vec3 emission{0.0f};          ///< added light, sRGB
  bool unlit = false;                ///< colour × texture as is, no light, shadow or fog
  bool castShadows = true;
  bool receiveShadows = true;
};

}  // namespace engine
