#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/text/FontSet.h"

namespace engine {

/// Glyph bitmaps packed into square 8-bit coverage pages, rasterised on first use at the exact pixel
/// size they are drawn at, so text stays crisp at every canvas scale. The drawing side uploads a
/// page again whenever its `revision` changes.
///
/// When `maxPages` fill up (many sizes after repeated window resizes) the atlas starts over and its
/// `generation` changes; holders of glyph entries must look them up again.
class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;

  struct Entry {
    int page = -1;  ///< -1: nothing to draw (a space)
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;  ///< bitmap offset from the pen, top is up
  };
  struct Page {
    std::vector<std::uint8_t> pixels;  ///< kPageSize × kPageSize, row 0 at the top
    std::uint32_t revision = 0;
  };

  explicit GlyphAtlas(const FontSet& fonts, int maxPages = 8);

  /// The glyph's place in the atlas, rasterising it if it is new.
  const Entry& Get(int face, std::uint32_t glyph, int pixelSize);

  const std::vector<Page>& pages() const { return _pages; }
  std::uint32_t generation() const { return _generation; }
  std::size_t glyphCount() const { return _entries.size(); }
  void Clear();

 private:
  struct Shelf {
    int y = 0, height = 0, x = 0;
  };
  bool Place(int width, int height, int& page, int& x, int& y);

  const FontSet& _fonts;
  int _maxPages;
  std::vector<Page> _pages;
  std::vector<std::vector<Shelf>> _shelves;
  std::unordered_map<std::uint64_t, Entry> _entries;
  std::uint32_t _generation = 0;
};

}  // namespace engine
