/*
 * Turns rectangles, nine-slices, partial fills and glyphs into one vertex array, one index array
 * and a list of draw commands. The Add methods get a command from CommandFor, append transformed
 * vertices, and let Triangle append indices and lengthen that command. Transform, clip and picture
 * region are state for the pieces added afterwards, so they must be set first. Changes to the
 * geometry mark the list as touched, and revision() turns that mark into a new number when asked.
 */
#include "engine/ui/draw/UiDrawList.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

namespace {
constexpr float kModePicture = 0.0f, kModeGlyph = 1.0f, kModeColour = 2.0f;

glm::vec2 Lerp(const UiRect& r, glm::vec2 t) { return r.min + (r.max - r.min) * t; }
}  // namespace

// Red lands in the lowest byte: (1, 0.5, 0, 1) gives bytes 255, 128, 0, 255, so 0xFF0080FF.
// Clamping comes before rounding so that a value above 1 can't spill into the neighbouring byte.
std::uint32_t PackColour(glm::vec4 c) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

std::uint64_t UiDrawList::revision() const {
  static std::atomic<std::uint64_t> revisions{0};
  if (_touched) {
    // Counting starts at 1, which leaves 0 free to mean that nothing is uploaded. Relaxed order is
    // enough because only the uniqueness of the number matters.
    _revision = revisions.fetch_add(1, std::memory_order_relaxed) + 1;
    _touched = false;
  }
  return _revision;
}

void UiDrawList::Clear() {
  Touch();
  _vertices.clear();
  _indices.clear();
  _commands.clear();
  _transform = glm::mat3(1.0f);
  _clip.reset();
  _region = UiRect{{0.0f, 0.0f}, {1.0f, 1.0f}};
}

// Extends the last command when clip, picture and glyph page allow, otherwise opens a new one.
// Only the last is considered, which keeps the draw order and each command's indices contiguous.
// After picture A, a glyph can join A's draw, but picture B then opens another. The reference
// holds only until the next call, which may grow the vector.
UiDrawCommand& UiDrawList::CommandFor(Texture* texture, int glyphPage, bool anyTexture) {
  Touch();
  if (!_commands.empty()) {
    UiDrawCommand& last = _commands.back();
    const bool textureOk = anyTexture || last.texture == nullptr || last.texture == texture;
    const bool pageOk = glyphPage < 0 || last.glyphPage < 0 || last.glyphPage == glyphPage;
    if (last.clip == _clip && textureOk && pageOk) {
      // A command opened by text or plain colour has no picture yet and adopts the first one that
      // joins.
      if (!anyTexture) last.texture = texture;
      if (glyphPage >= 0) last.glyphPage = glyphPage;
      return last;
    }
  }
  UiDrawCommand cmd;
  cmd.texture = anyTexture ? nullptr : texture;
  cmd.glyphPage = glyphPage;
  cmd.clip = _clip;
  cmd.firstIndex = static_cast<int>(_indices.size());
  _commands.push_back(cmd);
  return _commands.back();
}

std::uint32_t UiDrawList::Vertex(glm::vec2 local, glm::vec2 uv, std::uint32_t colour, float mode) {
  Touch();
  const glm::vec3 p = _transform * glm::vec3(local, 1.0f);
  // Glyph coordinates already address the atlas page, so just pictures are mapped into the region:
  // with region (0.5, 0) to (1, 0.5), uv (0.5, 0.5) becomes (0.75, 0.25).
  if (mode == kModePicture) uv = _region.min + uv * _region.size();
  _vertices.push_back(UiVertex{{p.x, p.y}, uv, colour, mode});
  return static_cast<std::uint32_t>(_vertices.size() - 1);
}

void UiDrawList::Triangle(UiDrawCommand& cmd, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  Touch();
  _indices.insert(_indices.end(), {a, b, c});
  cmd.indexCount += 3;
}

void UiDrawList::Quad(Texture* texture, const UiRect& rect, const UiRect& uv, std::uint32_t colour) {
  // Empty rectangles leave before CommandFor, so they neither add a command nor break a batch;
  // AddSliced relies on this for borders of zero width.
  if (rect.max.x <= rect.min.x || rect.max.y <= rect.min.y) return;
  const float mode = texture ? kModePicture : kModeColour;
  UiDrawCommand& cmd = CommandFor(texture, -1, texture == nullptr);
  const std::uint32_t a = Vertex(rect.min, uv.min, colour, mode);
  const std::uint32_t b = Vertex({rect.max.x, rect.min.y}, {uv.max.x, uv.min.y}, colour, mode);
  const std::uint32_t c = Vertex(rect.max, uv.max, colour, mode);
  const std::uint32_t d = Vertex({rect.min.x, rect.max.y}, {uv.min.x, uv.max.y}, colour, mode);
  Triangle(cmd, a, b, c);
  Triangle(cmd, a, c, d);
}

void UiDrawList::AddQuad(Texture* texture, const UiRect& rect, const UiRect& uv, glm::vec4 colour) {
  Quad(texture, rect, uv, PackColour(colour));
}

void UiDrawList::AddSliced(Texture* texture, glm::ivec2 textureSize, const UiRect& rect, glm::vec4 border, float scale,
                           glm::vec4 colour) {
  if (!texture || textureSize.x <= 0 || textureSize.y <= 0) {
    AddQuad(texture, rect, {{0, 0}, {1, 1}}, colour);
    return;
  }
  const std::uint32_t packed = PackColour(colour);
  // Element-space border widths: left, top, right, bottom (y down).
  glm::vec4 b = glm::vec4(border.x, border.w, border.z, border.y) * scale;
  const glm::vec2 size = rect.size();
  // Left 30 and right 10 in a width of 20 become 15 and 5. The left border must shrink first, as
  // the right one takes what remains; the middle column then collapses.
  if (b.x + b.z > size.x && b.x + b.z > 0.0f) b.x *= size.x / (b.x + b.z), b.z = size.x - b.x;
  if (b.y + b.w > size.y && b.y + b.w > 0.0f) b.y *= size.y / (b.y + b.w), b.w = size.y - b.y;
  const glm::vec2 ts(textureSize);
  const std::array<float, 4> xs{rect.min.x, rect.min.x + b.x, rect.max.x - b.z, rect.max.x};
  const std::array<float, 4> ys{rect.min.y, rect.min.y + b.y, rect.max.y - b.w, rect.max.y};
  const std::array<float, 4> us{0.0f, border.x / ts.x, 1.0f - border.z / ts.x, 1.0f};
  const std::array<float, 4> vs{0.0f, border.w / ts.y, 1.0f - border.y / ts.y, 1.0f};
  for (std::size_t y = 0; y < 3; ++y) {
    for (std::size_t x = 0; x < 3; ++x) {
      Quad(texture, {{xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}}, {{us[x], vs[y]}, {us[x + 1], vs[y + 1]}}, packed);
    }
  }
}

void UiDrawList::AddFilledLinear(Texture* texture, const UiRect& rect, FillOrigin origin, float amount,
                                 glm::vec4 colour) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  // Rectangle and texture coordinates are cut together, so the picture is cropped, not squeezed.
  // From the right at 0.25, x 0..200 becomes 150..200 with u from 0.75 to 1.
  UiRect r = rect, uv{{0, 0}, {1, 1}};
  switch (origin) {
    case FillOrigin::Left:
      r.max.x = rect.min.x + rect.size().x * amount, uv.max.x = amount;
      break;
    case FillOrigin::Right:
      r.min.x = rect.max.x - rect.size().x * amount, uv.min.x = 1.0f - amount;
      break;
    case FillOrigin::Bottom:
      r.min.y = rect.max.y - rect.size().y * amount, uv.min.y = 1.0f - amount;
      break;
    case FillOrigin::Top:
      r.max.y = rect.min.y + rect.size().y * amount, uv.max.y = amount;
      break;
  }
  AddQuad(texture, r, uv, colour);
}

void UiDrawList::AddFilledRadial(Texture* texture, const UiRect& rect, FillOrigin origin, bool clockwise, float amount,
                                 glm::vec4 colour) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  if (amount >= 1.0f) {
    AddQuad(texture, rect, {{0, 0}, {1, 1}}, colour);
    return;
  }
  constexpr float kPi = std::numbers::pi_v<float>;
  // Angles on screen (y down): increasing angles turn clockwise.
  float start = 0.0f;
  switch (origin) {
    case FillOrigin::Left:
      start = kPi;
      break;
    case FillOrigin::Right:
      start = 0.0f;
      break;
    case FillOrigin::Bottom:
      start = kPi * 0.5f;
      break;
    case FillOrigin::Top:
      start = -kPi * 0.5f;
      break;
  }
  const float sweep = amount * 2.0f * kPi * (clockwise ? 1.0f : -1.0f);
  // The point where a ray from the centre at `angle` leaves the rectangle, as a 0..1 position.
  auto border = [](float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    // Dividing by the larger component puts the point on the edge of the square -1..1, which is
    // then mapped to 0..1: 0° gives (1, 0.5), 45° gives (1, 1). Corners thus stay at 45° whatever
    // the rectangle's proportions.
    const float s = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
    return (d * s + 1.0f) * 0.5f;
  };
  std::vector<float> angles{start};
  // Corners lie at odd multiples of 45°; every corner passed on the way is a vertex of the fan.
  const float step = kPi * 0.5f;
  const float dir = clockwise ? 1.0f : -1.0f;
  // The first corner strictly past the start in the sweep's direction; from 0° that is 45°
  // clockwise and -45° the other way.
  float corner = clockwise ? std::floor((start - kPi * 0.25f) / step + 1.0f) * step + kPi * 0.25f
                           : std::ceil((start - kPi * 0.25f) / step - 1.0f) * step + kPi * 0.25f;
  // Strictly less, since the end angle is added below. A clockwise quarter from 0° gives 0°, 45°
  // and 90°, hence two triangles.
  while ((corner - start) * dir < std::abs(sweep)) {
    angles.push_back(corner);
    corner += step * dir;
  }
  angles.push_back(start + sweep);

  const std::uint32_t packed = PackColour(colour);
  const float mode = texture ? kModePicture : kModeColour;
  UiDrawCommand& cmd = CommandFor(texture, -1, texture == nullptr);
  const std::uint32_t centre = Vertex(rect.center(), {0.5f, 0.5f}, packed, mode);
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const glm::vec2 t = border(angles[i]);
    const std::uint32_t v = Vertex(Lerp(rect, t), t, packed, mode);
    if (i > 0) Triangle(cmd, centre, previous, v);
    previous = v;
  }
}

// The origin is taken in screen pixels: the current transform is set aside for the glyphs and put
// back afterwards, while the clip still applies.
void UiDrawList::AddText(GlyphAtlas& atlas, const TextLayout& layout, glm::vec2 screenOrigin, glm::vec4 colour) {
  const std::uint32_t packed = PackColour(colour);
  const float page = static_cast<float>(GlyphAtlas::kPageSize);
  const glm::mat3 saved = _transform;
  _transform = glm::mat3(1.0f);  // glyphs are placed on whole screen pixels to stay crisp
  for (const auto& g : layout.glyphs) {
    const GlyphAtlas::Entry& e = atlas.Get(g.face, g.glyph, layout.pixelSize);
    if (e.page < 0) continue;
    const glm::vec2 pen = glm::round(screenOrigin + g.pen);
    // The entry's top counts upwards from the pen while screen y runs down, hence the minus: pen y
    // 100 with top 12 starts the glyph at 88.
    const glm::vec2 topLeft = pen + glm::vec2(static_cast<float>(e.left), static_cast<float>(-e.top));
    const glm::vec2 size(static_cast<float>(e.width), static_cast<float>(e.height));
    UiDrawCommand& cmd = CommandFor(nullptr, e.page, true);
    const glm::vec2 uv0 = glm::vec2(static_cast<float>(e.x), static_cast<float>(e.y)) / page;
    const glm::vec2 uv1 = uv0 + size / page;
    const std::uint32_t a = Vertex(topLeft, uv0, packed, kModeGlyph);
    const std::uint32_t b = Vertex({topLeft.x + size.x, topLeft.y}, {uv1.x, uv0.y}, packed, kModeGlyph);
    const std::uint32_t c = Vertex(topLeft + size, uv1, packed, kModeGlyph);
    const std::uint32_t d = Vertex({topLeft.x, topLeft.y + size.y}, {uv0.x, uv1.y}, packed, kModeGlyph);
    Triangle(cmd, a, b, c);
    Triangle(cmd, a, c, d);
  }
  _transform = saved;
}

}  // namespace engine
