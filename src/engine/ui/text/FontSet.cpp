/*
 * Loads font files into an ordered fallback chain, finds which face has a character and turns
 * glyphs into coverage bitmaps. AddFace opens each file twice, once in FreeType for character
 * lookup and rasterising and once in HarfBuzz for shaping, and keeps both handles in one Face.
 * Callers name a face by its index in loading order, and a glyph id means something only together
 * with that index. Rasterize changes the size set on the shared FreeType face, although it is
 * const.
 */
#include "engine/ui/text/FontSet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Either handle may be null, because AddFace drops a half-built Face when a step fails; the
// destructor frees only what was opened.
struct FontSet::Face {
  std::filesystem::path path;
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  int upem = 1000;
  float scale = 1.0f;
  int currentPixelSize = 0;
  ~Face() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

FontSet::FontSet() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    Log::Error("FreeType failed to start; interface text will be empty");
    return;
  }
  _library = lib;
}

FontSet::~FontSet() {
  _faces.clear();  // faces go before the library that made them
  if (_library) FT_Done_FreeType(static_cast<FT_Library>(_library));
}

std::vector<std::filesystem::path> FontSet::DefaultFontPaths() {
  return {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
  };
}

bool FontSet::AddFace(const std::filesystem::path& path, float scale) {
  if (!_library) return false;
  auto face = std::make_unique<Face>();
  face->path = path;
  face->scale = scale > 0.0f ? scale : 1.0f;
  if (FT_New_Face(static_cast<FT_Library>(_library), path.c_str(), 0, &face->ft) != 0) {
    face->ft = nullptr;
    Log::Error("Font could not be read: " + path.string());
    return false;
  }
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) {
    Log::Error("Font could not be read: " + path.string());
    return false;
  }
  hb_face_t* hbFace = hb_face_create(blob, 0);
  // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face,
  // so the local references can be dropped here, and destroying the font later releases all three.
  hb_blob_destroy(blob);
  face->hb = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  face->upem = static_cast<int>(face->ft->units_per_EM ? face->ft->units_per_EM : 1000);
  // Shape at em-unit scale; the layout scales advances to the pixel size it draws at.
  hb_font_set_scale(face->hb, face->upem, face->upem);
  _faces.push_back(std::move(face));
  return true;
}

bool FontSet::AddDefaultFaces() {
  bool all = true;
  // Lohit's Devanagari sits low and small on the em beside DejaVu's Latin; enlarged a little, a
  // Hindi label reads at the same size as the others.
  const float scales[] = {1.0f, 1.15f, 1.0f};
  const auto paths = DefaultFontPaths();
  // AddFace stands left of && so that it still runs after an earlier failure. A face that fails
  // leaves no gap: if only the second file is missing, the third gets index 1. `scales` needs an
  // entry for each path.
  for (std::size_t i = 0; i < paths.size(); ++i) all = AddFace(paths[i], scales[i]) && all;
  return all;
}

const std::filesystem::path& FontSet::facePath(int face) const {
  return _faces.at(static_cast<std::size_t>(face))->path;
}

std::uint32_t FontSet::GlyphIndex(int face, char32_t codepoint) const {
  if (face < 0 || face >= faceCount()) return 0;
  return FT_Get_Char_Index(_faces[static_cast<std::size_t>(face)]->ft, codepoint);
}

int FontSet::FaceFor(char32_t codepoint) const {
  for (int i = 0; i < faceCount(); ++i) {
    if (GlyphIndex(i, codepoint) != 0) return i;
  }
  return -1;
}

std::u32string FontSet::MissingCharacters(std::u32string_view text) const {
  std::u32string missing;
  for (char32_t cp : text) {
    // Line breaks, tabs and invisible format characters (joiners, direction marks) are consumed by
    // layout and shaping; they need no glyph.
    const bool invisible = cp < 0x20 || cp == 0x7F || (cp >= 0x200B && cp <= 0x200F) || cp == 0xFEFF;
    if (invisible || Covers(cp)) continue;
    if (missing.find(cp) == std::u32string::npos) missing.push_back(cp);
  }
  return missing;
}

int FontSet::unitsPerEm(int face) const { return _faces.at(static_cast<std::size_t>(face))->upem; }

float FontSet::faceScale(int face) const { return _faces.at(static_cast<std::size_t>(face))->scale; }

hb_font_t* FontSet::hbFont(int face) const { return _faces.at(static_cast<std::size_t>(face))->hb; }

FontSet::LineMetrics FontSet::Metrics(float pixelSize) const {
  if (_faces.empty()) return {pixelSize * 0.8f, pixelSize * 0.2f, pixelSize * 1.2f};
  const FT_Face ft = _faces.front()->ft;
  const float scale = pixelSize / static_cast<float>(_faces.front()->upem);
  LineMetrics m;
  m.ascent = static_cast<float>(ft->ascender) * scale;
  // FreeType gives the descender as a negative number when it lies below the baseline; the sign is
  // turned so descent comes out positive.
  m.descent = static_cast<float>(-ft->descender) * scale;
  m.lineHeight = static_cast<float>(ft->height) * scale;
  return m;
}

GlyphBitmap FontSet::Rasterize(int faceIndex, std::uint32_t glyph, int pixelSize) const {
  GlyphBitmap out;
  if (faceIndex < 0 || faceIndex >= faceCount() || pixelSize <= 0) return out;
  Face& face = *_faces[static_cast<std::size_t>(faceIndex)];
  // The face's scale is applied here, not by the caller: 20 pixels at scale 1.15 become 23.
  pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) * face.scale)));
  // Setting the size is skipped when the face already has it. The field is updated only after
  // success, so a failed call is tried again next time.
  if (face.currentPixelSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) return out;
    face.currentPixelSize = pixelSize;
  }
  if (FT_Load_Glyph(face.ft, glyph, FT_LOAD_TARGET_LIGHT) != 0) return out;
  if (FT_Render_Glyph(face.ft->glyph, FT_RENDER_MODE_LIGHT) != 0) return out;
  const FT_Bitmap& bm = face.ft->glyph->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = face.ft->glyph->bitmap_left;
  out.top = face.ft->glyph->bitmap_top;
  if (out.width == 0 || out.height == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
    out.width = out.height = 0;
    return out;
  }
  out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
  for (int y = 0; y < out.height; ++y) {
    // Rows are copied one by one because pitch, the byte step between rows, can be larger than the
    // width, while `pixels` is packed without gaps.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::copy_n(row, out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

}  // namespace engine
