/*
 * Draws icons from signed distance functions: a Shape gives a point's distance to an outline,
 * negative inside, and a Paint gives its colour. Small shapes are combined into larger ones, and
 * nothing is drawn until Canvas::Fill samples them at each pixel centre and blends the result over
 * what is already there, so the order of fills matters. Canvas::Styled stacks several fills into
 * one look, and Canvas::WritePng turns the float pixels into bytes. Coordinates are in pixels with
 * y growing downwards.
 */
#include "IconCanvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

namespace icons {

Shape Circle(glm::vec2 c, float r) {
  return [=](glm::vec2 p) { return glm::length(p - c) - r; };
}

// `h` is half the full size, rounding included: `r` is taken off the box and added back as
// distance. With h = (10, 6) and r = 2, the point 10 to the right of the centre has q = (2, -4)
// and distance 2 - 2 = 0, right on the edge.
Shape RoundedBox(glm::vec2 c, glm::vec2 h, float r) {
  return [=](glm::vec2 p) {
    const glm::vec2 q = glm::abs(p - c) - h + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
  };
}

Shape Capsule(glm::vec2 a, glm::vec2 b, float r) {
  return [=](glm::vec2 p) {
    const glm::vec2 pa = p - a, ba = b - a;
    // The nearest point of the segment, clamped so that the ends become round caps. `a` and `b`
    // must differ, or this divides zero by zero.
    const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - r;
  };
}

Shape Polygon(std::vector<glm::vec2> v) {
  return [v = std::move(v)](glm::vec2 p) {
    // `d` holds the squared distance until the end, so one square root is enough. It starts from
    // the first corner, so the list must not be empty.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      const glm::vec2 e = v[j] - v[i], w = p - v[i];
      const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      // Each edge that a horizontal ray from `p` crosses flips the sign, so an odd count means
      // inside, for either winding and for concave outlines. Pairing >= with < keeps a corner
      // level with `p` from being counted for both its edges.
      const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

Shape Heart(glm::vec2 c, float size) {
  // Two circles and a rounded point, merged smoothly enough to read as one outline.
  const float r = size * 0.27f;
  // For size 100, r is 27 and the lobe centres lie 25.65 to each side, so the circles overlap
  // slightly in the middle. The tip is 47.25 below the centre.
  Shape lobes =
      Union(Circle(c + glm::vec2(-r * 0.95f, -r * 0.55f), r), Circle(c + glm::vec2(r * 0.95f, -r * 0.55f), r));
  Shape point = Polygon(
      {c + glm::vec2(-r * 1.86f, -r * 0.35f), c + glm::vec2(r * 1.86f, -r * 0.35f), c + glm::vec2(0.0f, r * 1.75f)});
  return Union(lobes, point);
}

Shape Union(Shape a, Shape b) {
  return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}
Shape Subtract(Shape a, Shape b) {
  return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}
Shape Intersect(Shape a, Shape b) {
  return [=](glm::vec2 p) { return std::max(a(p), b(p)); };
}
// The band is centred on the outline: a circle of radius 10 with width 4 covers radii 8 to 12.
Shape Ring(Shape a, float width) {
  return [=](glm::vec2 p) { return std::abs(a(p)) - width * 0.5f; };
}
Shape Offset(Shape a, glm::vec2 by) {
  // Moving the sample point back by `by` moves the shape forward by it.
  return [=](glm::vec2 p) { return a(p - by); };
}

Paint Solid(glm::vec4 colour) {
  return [=](glm::vec2) { return colour; };
}
Paint Vertical(glm::vec4 top, glm::vec4 bottom, float y0, float y1) {
  return [=](glm::vec2 p) { return glm::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

glm::vec4 Hex(unsigned rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float softness) {
  for (int y = 0; y < _size; ++y) {
    for (int x = 0; x < _size; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // The edge fades over `softness` pixels centred on the outline: with 2, coverage is 1 at
      // distance -1, 0.5 at 0 and 0 at +1. `softness` must be above zero.
      const float coverage = std::clamp(0.5f - shape(p) / softness, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      const glm::vec4 src = paint(p);
      const float a = src.a * coverage;
      glm::vec4& dst = _pixels[static_cast<std::size_t>(y * _size + x)];
      const float outA = a + dst.a * (1.0f - a);
      if (outA <= 0.0f) continue;
      // Colours are stored without alpha multiplied in, so the weighted sum is divided by the new
      // alpha. Half opaque over half opaque gives alpha 0.75, with the new colour weighing two
      // thirds.
      const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
      dst = glm::vec4(rgb, outA);
    }
  }
}

void Canvas::Styled(const Shape& shape, glm::vec4 colour, float outline) {
  const float s = static_cast<float>(_size);
  // The shadow goes first so the shape covers all but its lower rim; on a 256 pixel canvas it sits
  // 6.4 pixels down.
  Fill(Offset(shape, {0.0f, s * 0.025f}), glm::vec4(0.0f, 0.0f, 0.0f, 0.28f), s * 0.03f);
  const glm::vec4 light = glm::vec4(glm::min(glm::vec3(colour) * 1.18f + 0.06f, glm::vec3(1.0f)), colour.a);
  const glm::vec4 dark = glm::vec4(glm::vec3(colour) * 0.82f, colour.a);
  Fill(shape, Vertical(light, dark, s * 0.1f, s * 0.9f));
  if (outline > 0.0f) {
    const glm::vec4 line = glm::vec4(glm::vec3(colour) * 0.45f, colour.a);
    // A band just inside the edge, so the outline never grows the picture past its shape.
    Fill(
        [shape, outline](glm::vec2 p) {
          // Negative only for depths between 0 and `outline`: with 3, a point 1 deep gives -1 and
          // is painted, one 5 deep gives 2 and is not.
          const float d = shape(p);
          return std::max(d, -(d + outline));
        },
        line);
  }
}

bool Canvas::WritePng(const std::filesystem::path& path) const {
  // Transparent pixels take the colour of their visible neighbours, so filtering at the edge of a
  // sprite blends towards its own colour instead of towards black.
  std::vector<glm::vec4> out = _pixels;
  // Each pass carries colour one pixel further, so four passes reach four pixels. Reading `out`
  // while writing `next` keeps a pass from feeding on its own results.
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<glm::vec4> next = out;
    for (int y = 0; y < _size; ++y) {
      for (int x = 0; x < _size; ++x) {
        glm::vec4& px = next[static_cast<std::size_t>(y * _size + x)];
        if (px.a > 0.0f || glm::vec3(px) != glm::vec3(0.0f)) continue;
        glm::vec3 sum(0.0f);
        float n = 0.0f;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= _size || ny >= _size) continue;
            const glm::vec4& q = out[static_cast<std::size_t>(ny * _size + nx)];
            if (q.a > 0.0f || glm::vec3(q) != glm::vec3(0.0f)) sum += glm::vec3(q), n += 1.0f;
          }
        }
        // Alpha stays 0, so the pixel remains invisible and only its colour changes.
        if (n > 0.0f) px = glm::vec4(sum / n, 0.0f);
      }
    }
    out = std::move(next);
  }
  std::vector<std::uint8_t> bytes(out.size() * 4);
  for (std::size_t i = 0; i < out.size(); ++i) {
    for (int c = 0; c < 4; ++c) {
      bytes[i * 4 + static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(std::lround(std::clamp(out[i][c], 0.0f, 1.0f) * 255.0f));
    }
  }
  return stbi_write_png(path.c_str(), _size, _size, 4, bytes.data(), _size * 4) != 0;
}

}  // namespace icons
