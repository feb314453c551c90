#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Assets;
class Texture;

/// A picture for interface images: a texture plus its nine-slice border. Named like other assets
/// ("ui/icons/heart" is ui/icons/heart.png under an asset root). An optional
/// "<name>.sprite.json" beside the picture gives `{"border": [left, bottom, right, top]}` in
/// pixels; without it the border is zero and a sliced image draws like a simple one.
class Sprite {
 public:
  Sprite(std::shared_ptr<Texture> texture, glm::vec4 border = glm::vec4(0.0f));

  Texture* texture() const { return _texture.get(); }
  const std::shared_ptr<Texture>& sharedTexture() const { return _texture; }
  glm::ivec2 size() const;
  /// Left, bottom, right, top in pixels.
  glm::vec4 border() const { return _border; }
  bool hasBorder() const { return _border != glm::vec4(0.0f); }

  /// Registers the loader for Asset<Sprite> with `assets` (PNG and the other formats stb reads).
  static void RegisterLoader(Assets& assets);

 private:
  std::shared_ptr<Texture> _texture;
  glm::vec4 _border;
};

}  // namespace engine
