#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/draw/UiDrawList.h"

namespace engine {

class Texture;

/// Packs small interface pictures into shared RGBA pages so that a screen of icons, tiles and
/// panels draws in a few batches instead of one per picture. Each picture is surrounded by a copy
/// of its own edge pixels, so filtering at its border never picks up a neighbour. A page's texture
/// is made again (on first use after a change) when pictures are added to it.
class SpriteAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPacked = 256;  ///< larger pictures keep a texture of their own

  class Page {
   public:
    /// The page's texture, remade when pictures were added since the last call.
    Texture* texture();

   private:
    friend class SpriteAtlas;
    std::vector<std::uint8_t> _pixels =
        std::vector<std::uint8_t>(static_cast<std::size_t>(kPageSize * kPageSize * 4), 0);
    std::shared_ptr<Texture> _texture;
    bool _dirty = true;
    int _shelfY = 0, _shelfX = 0, _shelfHeight = 0;
  };

  struct Placement {
    std::shared_ptr<Page> page;
    UiRect uv;  ///< in the page, top-left origin
  };

  /// Copies `rgba` (rows from the top, as prepared by PrepareForSampling) into a page; none when it
  /// is too large to share.
  std::optional<Placement> Add(int width, int height, const std::vector<std::uint8_t>& rgba);

  /// Pictures reach the GPU in sRGB textures (the drawing layer's only kind), whose sampling
  /// decodes sRGB to linear light. The interface blends in sRGB, like the colours designers pick, so
  /// its pictures are stored encoded once more: decoding then gives back the picture's own values
  /// and the shader does no conversion per fragment.
  static void PrepareForSampling(std::vector<std::uint8_t>& rgba);
  std::size_t pageCount() const { return _pages.size(); }

 private:
  std::vector<std::shared_ptr<Page>> _pages;
};

}  // namespace engine
