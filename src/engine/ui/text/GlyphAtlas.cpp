/*
 * Packs glyph bitmaps into shared pages and remembers where each one went. Get looks a glyph up by
 * face, id and size; on a miss it rasterises through the FontSet, has Place reserve a slot, copies
 * the pixels in and raises the page's revision. When no slot is left, everything is dropped and
 * packing restarts, so entries fetched earlier are void once the generation moves.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding neighbours in

// Face takes the top 8 bits, size bits 32 to 47 and glyph the low 32: face 1, size 32, glyph 5
// gives 0x0100002000000005. Keys stay distinct only for faces below 256 and sizes below 65536.
std::uint64_t KeyOf(int face, std::uint32_t glyph, int pixelSize) {
  return (static_cast<std::uint64_t>(static_cast<std::uint8_t>(face)) << 56) |
         (static_cast<std::uint64_t>(static_cast<std::uint16_t>(pixelSize)) << 32) | glyph;
}
}  // namespace

GlyphAtlas::GlyphAtlas(const FontSet& fonts, int maxPages) : _fonts(fonts), _maxPages(std::max(1, maxPages)) {}

void GlyphAtlas::Clear() {
  _pages.clear();
  _shelves.clear();
  _entries.clear();
  ++_generation;
}

bool GlyphAtlas::Place(int width, int height, int& page, int& x, int& y) {
  const int w = width + kPadding, h = height + kPadding;
  if (w > kPageSize || h > kPageSize) return false;
  for (std::size_t p = 0; p < _pages.size(); ++p) {
    auto& shelves = _shelves[p];
    // Shelves only a little taller than the glyph keep the waste down.
    for (auto& shelf : shelves) {
      // A shelf 20 high takes padded heights 15 to 20; `x` is its next free column.
      if (h <= shelf.height && h * 4 >= shelf.height * 3 && shelf.x + w <= kPageSize) {
        page = static_cast<int>(p), x = shelf.x, y = shelf.y;
        shelf.x += w;
        return true;
      }
    }
    const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    if (top + h <= kPageSize) {
      shelves.push_back(Shelf{top, h, w});
      page = static_cast<int>(p), x = 0, y = top;
      return true;
    }
  }
  if (static_cast<int>(_pages.size()) >= _maxPages) return false;
  _pages.push_back(Page{std::vector<std::uint8_t>(static_cast<std::size_t>(kPageSize * kPageSize), 0), 1});
  _shelves.emplace_back();
  // The recursion goes one level deep, since a fresh page has room for whatever passed the size
  // check above.
  return Place(width, height, page, x, y);
}

// The returned reference holds until the next Clear, which a later Get may itself trigger.
const GlyphAtlas::Entry& GlyphAtlas::Get(int face, std::uint32_t glyph, int pixelSize) {
  const std::uint64_t key = KeyOf(face, glyph, pixelSize);
  if (auto it = _entries.find(key); it != _entries.end()) return it->second;

  GlyphBitmap bitmap = _fonts.Rasterize(face, glyph, pixelSize);
  Entry entry;
  entry.left = bitmap.left;
  entry.top = bitmap.top;
  if (bitmap.width > 0 && bitmap.height > 0) {
    int page = 0, x = 0, y = 0;
    if (!Place(bitmap.width, bitmap.height, page, x, y)) {
      Log::Warning("Glyph atlas full; starting it over");
      Clear();
      if (!Place(bitmap.width, bitmap.height, page, x, y)) {
        return _entries.emplace(key, entry).first->second;  // larger than a page: drawn as nothing
      }
    }
    auto& pixels = _pages[static_cast<std::size_t>(page)].pixels;
    for (int row = 0; row < bitmap.height; ++row) {
      std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * kPageSize + x);
    }
    ++_pages[static_cast<std::size_t>(page)].revision;
    entry.page = page;
    entry.x = x, entry.y = y, entry.width = bitmap.width, entry.height = bitmap.height;
  }
  return _entries.emplace(key, entry).first->second;
}

}  // namespace engine
