#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct hb_font_t;
struct FT_FaceRec_;

namespace engine {

/// A rendered glyph's bitmap: 8-bit coverage, rows top to bottom. `left`/`top` place it relative to
/// the pen on the baseline (top is up, in pixels).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> pixels;
};

/// The interface's fonts in fallback order: the first face that has a character draws it. Owns the
/// FreeType faces (rasterising) and HarfBuzz fonts (shaping) and frees them with itself. Used on the
/// main thread only.
///
/// The default chain covers the game's thirteen languages: DejaVu Sans (Latin with Turkish letters,
/// Cyrillic, Arabic presentation forms), Lohit Devanagari (Hindi), Droid Sans Fallback (Japanese,
/// Chinese). Fonts come from Debian's font packages; `scripts/install-deps` installs them.
class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  /// The Debian font files of the default chain, in fallback order.
  static std::vector<std::filesystem::path> DefaultFontPaths();

  /// Appends a face to the chain. `scale` enlarges a fallback face whose letters look small beside
  /// the first face's at the same size. Returns false, with an error line naming the file, when it
  /// cannot be read; the chain is then unchanged.
  bool AddFace(const std::filesystem::path& path, float scale = 1.0f);
  /// Adds every default face; returns false when any of them was missing (the rest still load).
  bool AddDefaultFaces();

  int faceCount() const { return static_cast<int>(_faces.size()); }
  const std::filesystem::path& facePath(int face) const;

  /// The glyph id of `codepoint` in `face`, 0 when the face lacks it.
  std::uint32_t GlyphIndex(int face, char32_t codepoint) const;
  /// The first face that has `codepoint`, or -1.
  int FaceFor(char32_t codepoint) const;
  bool Covers(char32_t codepoint) const { return FaceFor(codepoint) >= 0; }
  /// Every distinct character of `text` that no face has, in order of first appearance. Whitespace
  /// and control characters that are never drawn are not reported.
  std::u32string MissingCharacters(std::u32string_view text) const;

  /// Units per em of `face`; HarfBuzz shapes in these units.
  int unitsPerEm(int face) const;
  float faceScale(int face) const;
  hb_font_t* hbFont(int face) const;

  /// Line metrics of the first face at `pixelSize`, in pixels: ascent above the baseline, descent
  /// below it (positive), and the distance between baselines.
  struct LineMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineHeight = 0.0f;
  };
  LineMetrics Metrics(float pixelSize) const;

  /// Rasterises one glyph at an integer pixel size times the face's scale, with light hinting
  /// (vertical only, so HarfBuzz's advances at the same size stay true). An empty bitmap for blank
  /// glyphs or on failure.
  GlyphBitmap Rasterize(int face, std::uint32_t glyph, int pixelSize) const;

 private:
  struct Face;
  void* _library = nullptr;  // FT_Library
  std::vector<std::unique_ptr<Face>> _faces;
};

}  // namespace engine
