#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/draw/UiDrawList.h"

namespace engine {

class Assets;
class Texture;

/// A picture for interface images: a texture (or a place in a shared atlas page) plus its
/// nine-slice border. Named like other assets ("ui/icons/heart" is ui/icons/heart.png under an
/// asset root). An optional "<name>.sprite.json" beside the picture gives
/// `{"border": [left, bottom, right, top]}` in pixels; without it the border is zero and a sliced
/// image draws like a simple one. Pictures up to SpriteAtlas::kMaxPacked pixels share atlas pages.
class Sprite {
 public:
  /// A setting naming a picture that cannot be loaded is left empty, with a warning (Fields).
  static constexpr bool kMissingLeavesEmpty = true;
  /// A sprite with a texture of its own, whose pixels were prepared with
  /// SpriteAtlas::PrepareForSampling (FromPicture does both).
  explicit Sprite(std::shared_ptr<Texture> texture, glm::vec4 border = glm::vec4(0.0f));
  /// A sprite in an atlas page.
  Sprite(SpriteAtlas::Placement placement, glm::ivec2 size, glm::vec4 border = glm::vec4(0.0f));

  /// A sprite from plain RGBA pixels (rows from the top): packed into `atlas` when small enough
  /// and one is given, else with a texture of its own.
  static std::shared_ptr<Sprite> FromPicture(int width, int height, std::vector<std::uint8_t> rgba,
                                             glm::vec4 border = glm::vec4(0.0f), SpriteAtlas* atlas = nullptr);

  /// The texture to bind (an atlas page's is remade after pictures were added to it).
  Texture* texture() const;
  /// Where the picture lies in `texture()`, top-left origin.
  const UiRect& uv() const { return _uv; }
  glm::ivec2 size() const { return _size; }
  /// Left, bottom, right, top in pixels.
  glm::vec4 border() const { return _border; }
  bool hasBorder() const { return _border != glm::vec4(0.0f); }

  /// Registers the loader for Asset<Sprite> with `assets` (PNG and the other formats stb reads).
  static void RegisterLoader(Assets& assets);

 private:
  std::shared_ptr<Texture> _texture;
  std::shared_ptr<SpriteAtlas::Page> _page;
  UiRect _uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
  glm::ivec2 _size{0};
  glm::vec4 _border;
};

}  // namespace engine
