/*
 * Places pictures left to right on shelves in the newest page, starting another page when they no
 * longer fit. Callers encode the pixels with PrepareForSampling first, since Add copies bytes as
 * they are. Add only marks the page dirty; the texture is built on the next Page::texture() call,
 * so several additions in a row cost one rebuild.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {
constexpr int kGutter = 4;  // edge copies on each side: enough for two mipmap levels down
}

// Runs each colour byte through the linear-to-sRGB curve by table, so 128 becomes 188; alpha is
// left alone. Call it once per picture, as a second pass would encode again.
void SpriteAtlas::PrepareForSampling(std::vector<std::uint8_t>& rgba) {
  static const std::array<std::uint8_t, 256> kEncode = [] {
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
      const double v = i / 255.0;
      const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
      table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255.0));
    }
    return table;
  }();
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) rgba[i + c] = kEncode[rgba[i + c]];
  }
}

Texture* SpriteAtlas::Page::texture() {
  if (_dirty || !_texture) {
    // This drops the page's hold on the previous texture, so a pointer from an earlier call must
    // not be kept across an Add.
    _texture = std::make_shared<Texture>(kPageSize, kPageSize, _pixels, "ui sprite atlas");
    _dirty = false;
  }
  return _texture.get();
}

std::optional<SpriteAtlas::Placement> SpriteAtlas::Add(int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The size limits are tested first, which keeps the int product below them at 262144 or less.
  if (width <= 0 || height <= 0 || width > kMaxPacked || height > kMaxPacked ||
      rgba.size() < static_cast<std::size_t>(width * height * 4)) {
    return std::nullopt;
  }
  const int w = width + 2 * kGutter, h = height + 2 * kGutter;
  auto fits = [&](Page& p) {
    // Three 256-pixel pictures take 3 * 264 = 792 columns; a fourth would reach 1056, past 1024,
    // and opens a new shelf.
    if (p._shelfX + w > kPageSize) {  // next shelf
      p._shelfY += p._shelfHeight;
      p._shelfX = 0;
      p._shelfHeight = 0;
    }
    return p._shelfY + h <= kPageSize;
  };
  // Only the last page is tried, so space left in older pages stays unused. An empty page takes
  // even the largest cell, 264 by 264.
  Page* page = _pages.empty() ? nullptr : _pages.back().get();
  if (!page || !fits(*page)) {
    _pages.push_back(std::make_shared<Page>());
    page = _pages.back().get();
  }
  const int x0 = page->_shelfX + kGutter, y0 = page->_shelfY + kGutter;
  page->_shelfX += w;
  page->_shelfHeight = std::max(page->_shelfHeight, h);
  // The picture, with its outermost pixels repeated into the gutter.
  for (int y = -kGutter; y < height + kGutter; ++y) {
    const int sy = std::clamp(y, 0, height - 1);
    for (int x = -kGutter; x < width + kGutter; ++x) {
      const int sx = std::clamp(x, 0, width - 1);
      const std::size_t src = static_cast<std::size_t>((sy * width + sx) * 4);
      const std::size_t dst = static_cast<std::size_t>(((y0 + y) * kPageSize + (x0 + x)) * 4);
      std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(src), 4,
                  page->_pixels.begin() + static_cast<std::ptrdiff_t>(dst));
    }
  }
  page->_dirty = true;
  const float size = static_cast<float>(kPageSize);
  Placement placement;
  placement.page = _pages.back();
  // The rectangle leaves the gutter out: a 32-pixel picture placed first spans 4/1024 to 36/1024.
  placement.uv.min = glm::vec2(static_cast<float>(x0), static_cast<float>(y0)) / size;
  placement.uv.max = glm::vec2(static_cast<float>(x0 + width), static_cast<float>(y0 + height)) / size;
  return placement;
}

}  // namespace engine
