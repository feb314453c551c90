#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/vec4.hpp>

namespace icons {

/// A signed distance in pixels: negative inside the shape.
using Shape = std::function<float(glm::vec2)>;
/// The colour of a fill at a point (for gradients); plain fills use a constant.
using Paint = std::function<glm::vec4(glm::vec2)>;

// Shapes in pixel coordinates, y down.
Shape Circle(glm::vec2 centre, float radius);
Shape RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius);
Shape Capsule(glm::vec2 a, glm::vec2 b, float radius);
Shape Polygon(std::vector<glm::vec2> points);
Shape Heart(glm::vec2 centre, float size);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Ring(Shape a, float width);  ///< a band of `width` along the outline of a
Shape Offset(Shape a, glm::vec2 by);

Paint Solid(glm::vec4 colour);
/// Top colour to bottom colour across [top, bottom].
Paint Vertical(glm::vec4 top, glm::vec4 bottom, float yTop, float yBottom);

glm::vec4 Hex(unsigned rgb, float alpha = 1.0f);

/// A square RGBA canvas composited front to back in straight alpha.
class Canvas {
 public:
  explicit Canvas(int size) : _size(size), _pixels(static_cast<std::size_t>(size * size), glm::vec4(0.0f)) {}
  int size() const { return _size; }

  /// Antialiased fill (one pixel of falloff, or `softness` pixels for shadows).
  void Fill(const Shape& shape, const Paint& paint, float softness = 1.0f);
  void Fill(const Shape& shape, glm::vec4 colour, float softness = 1.0f) { Fill(shape, Solid(colour), softness); }
  /// The house style: a soft shadow below, a body with a light top, a dark outline.
  void Styled(const Shape& shape, glm::vec4 colour, float outline);

  bool WritePng(const std::filesystem::path& path) const;

 private:
  int _size;
  std::vector<glm::vec4> _pixels;
};

}  // namespace icons
