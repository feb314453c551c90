#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture;
class GlyphAtlas;
struct TextLayout;

/// Where an image's fill starts (horizontal: left/right; vertical: bottom/top; radial: the edge at
/// which the sweep starts).
enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };

/// A rectangle in an element's own pixels: x right, y down from its top-left corner.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
  bool operator==(const UiRect&) const = default;
};

struct UiVertex {
  glm::vec2 position;  ///< screen pixels, top-left origin
  glm::vec2 uv;
  std::uint32_t colour;  ///< RGBA8, sRGB
  float mode;            ///< 0: picture × colour, 1: glyph coverage × colour
};

/// One draw: a run of triangles sharing a picture, a glyph page and a clip rectangle.
struct UiDrawCommand {
  Texture* texture = nullptr;  ///< null: the white picture
  int glyphPage = -1;
  std::optional<glm::ivec4> clip;  ///< x, y, width, height in screen pixels from the top-left
  int firstIndex = 0;
  int indexCount = 0;
};

/// The interface's geometry for one frame, batched: consecutive pieces share a draw while their
/// picture, glyph page and clip allow it (text and plain colour fit into any picture's draw).
/// Pieces are drawn in the order they were added, so hierarchy order is draw order.
class UiDrawList {
 public:
  void Clear();
  /// Maps the element's own pixels to the screen for the pieces that follow (scale, rotation).
  void SetTransform(const glm::mat3& elementToScreen) { _transform = elementToScreen; }
  /// Clips the pieces that follow to a screen rectangle (scroll views); none turns clipping off.
  void SetClip(std::optional<glm::ivec4> clip) { _clip = clip; }
  /// The part of the texture that the pictures that follow occupy (a sprite in a shared atlas
  /// page); the pieces' own picture coordinates 0..1 map into it.
  void SetPictureRegion(const UiRect& region) { _region = region; }

  void AddQuad(Texture* texture, const UiRect& rect, const UiRect& uv, glm::vec4 colour);
  /// Nine-slice: corners keep their size, edges stretch one way, the middle both ways. `border` is
  /// left, bottom, right, top in the picture's pixels; `scale` maps picture pixels to element pixels.
  /// Borders larger than the rectangle shrink proportionally.
  void AddSliced(Texture* texture, glm::ivec2 textureSize, const UiRect& rect, glm::vec4 border, float scale,
                 glm::vec4 colour);
  /// The picture cut off at `amount` (0..1) of its width or height, from `origin`.
  void AddFilledLinear(Texture* texture, const UiRect& rect, FillOrigin origin, float amount, glm::vec4 colour);
  /// A sweep around the centre starting at the middle of the `origin` edge, clockwise or not, over
  /// `amount` (0..1) of the full turn.
  void AddFilledRadial(Texture* texture, const UiRect& rect, FillOrigin origin, bool clockwise, float amount,
                       glm::vec4 colour);
  /// The glyphs of a layout placed with its box at `origin` (element pixels). The atlas rasterises
  /// glyphs it has not seen yet.
  void AddText(GlyphAtlas& atlas, const TextLayout& layout, glm::vec2 origin, glm::vec4 colour);

  const std::vector<UiVertex>& vertices() const { return _vertices; }
  const std::vector<std::uint32_t>& indices() const { return _indices; }
  const std::vector<UiDrawCommand>& commands() const { return _commands; }
  /// Changes whenever the geometry does, and no two lists ever share one (the values come from one
  /// count for all lists), so a drawer that uploaded this revision may skip the upload.
  std::uint64_t revision() const;

 private:
  void Touch() { _touched = true; }
  UiDrawCommand& CommandFor(Texture* texture, int glyphPage, bool anyTexture);
  void Triangle(UiDrawCommand& cmd, std::uint32_t a, std::uint32_t b, std::uint32_t c);
  std::uint32_t Vertex(glm::vec2 local, glm::vec2 uv, std::uint32_t colour, float mode);
  void Quad(Texture* texture, const UiRect& rect, const UiRect& uv, std::uint32_t colour);

  glm::mat3 _transform{1.0f};
  std::optional<glm::ivec4> _clip;
  UiRect _region{{0.0f, 0.0f}, {1.0f, 1.0f}};
  std::vector<UiVertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::vector<UiDrawCommand> _commands;
  // A new revision is drawn only when asked for after a change, not on every vertex.
  mutable std::uint64_t _revision = 0;
  mutable bool _touched = true;
};

std::uint32_t PackColour(glm::vec4 colour);

}  // namespace engine
