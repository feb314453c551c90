#include "engine/ui/text/ShapedText.h"

#include <hb.h>

#include <memory>

#include "engine/ui/text/FontSet.h"
#include "engine/ui/text/Utf8.h"

namespace engine {

namespace {

enum class RunKind { Plain, Devanagari, Arabic };

bool IsMark(hb_unicode_general_category_t gc) {
  return gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsJoiner(char32_t cp) { return cp == 0x200C || cp == 0x200D; }

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// Ideographs and kana: lines may break between any two of them.
bool IsCjk(char32_t cp) {
  return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Characters that must not begin a line (closing punctuation, small kana, the long-vowel mark).
bool NoBreakBefore(char32_t cp) {
  static constexpr std::u32string_view kSet =
      U"、。，．：；！？）」』】〉》〕］｝…‥ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.:;!?)]}%";
  return kSet.find(cp) != std::u32string_view::npos;
}

// Characters that must not end a line (opening brackets).
bool NoBreakAfter(char32_t cp) {
  static constexpr std::u32string_view kSet = U"（「『【〈《〔［｛([{";
  return kSet.find(cp) != std::u32string_view::npos;
}

RunKind KindOf(hb_script_t script) {
  if (script == HB_SCRIPT_DEVANAGARI) return RunKind::Devanagari;
  if (script == HB_SCRIPT_ARABIC) return RunKind::Arabic;
  return RunKind::Plain;
}

struct BufferDeleter {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

}  // namespace

ShapedText ShapedText::Shape(const FontSet& fonts, std::string_view utf8) { return Shape(fonts, utf8::Decode(utf8)); }

ShapedText ShapedText::Shape(const FontSet& fonts, std::u32string_view text) {
  ShapedText shaped;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    if (end == std::u32string_view::npos) end = text.size();
    shaped.ShapeParagraph(fonts, text.substr(start, end - start), static_cast<int>(start));
    if (end == text.size()) break;
    Cluster newline;
    newline.firstChar = static_cast<int>(end);
    newline.glyphBegin = newline.glyphEnd = static_cast<int>(shaped._glyphs.size());
    newline.newline = true;
    shaped._clusters.push_back(newline);
    start = end + 1;
  }
  return shaped;
}

void ShapedText::ShapeParagraph(const FontSet& fonts, std::u32string_view text, int offset) {
  if (text.empty() || fonts.faceCount() == 0) return;
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  const std::size_t n = text.size();

  // Pick a face and a run kind per character. Marks and joiners stay with the character they
  // belong to; neutral characters (spaces, digits, punctuation) stay in the run they are in as long
  // as its face has them, so a Hindi sentence is not cut into pieces at every space.
  std::vector<int> face(n, 0);
  std::vector<RunKind> kind(n, RunKind::Plain);
  std::vector<hb_script_t> script(n, HB_SCRIPT_COMMON);
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t cp = text[i];
    const hb_script_t s = hb_unicode_script(unicode, cp);
    const bool neutral = s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
    if (i > 0 && (IsMark(hb_unicode_general_category(unicode, cp)) || IsJoiner(cp) ||
                  (neutral && fonts.GlyphIndex(face[i - 1], cp) != 0))) {
      face[i] = face[i - 1], kind[i] = kind[i - 1], script[i] = script[i - 1];
      continue;
    }
    const int f = fonts.FaceFor(cp);
    face[i] = f < 0 ? 0 : f;
    kind[i] = KindOf(s);
    script[i] = neutral ? HB_SCRIPT_COMMON : s;
  }

  std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
  std::size_t runStart = 0;
  while (runStart < n) {
    std::size_t runEnd = runStart + 1;
    hb_script_t runScript = script[runStart];
    while (runEnd < n && face[runEnd] == face[runStart] && kind[runEnd] == kind[runStart]) {
      if (runScript == HB_SCRIPT_COMMON) runScript = script[runEnd];
      ++runEnd;
    }
    hb_buffer_t* buf = buffer.get();
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(n),
                        static_cast<unsigned>(runStart), static_cast<int>(runEnd - runStart));
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    // Arabic arrives in display order with its forms already joined; shaped as Arabic, HarfBuzz
    // would run its joining machinery over it. As a neutral script the glyphs are taken as given.
    hb_buffer_set_script(buf, kind[runStart] == RunKind::Arabic ? HB_SCRIPT_COMMON : runScript);
    hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
    const int f = face[runStart];
    hb_shape(fonts.hbFont(f), buf, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buf, &count);
    const float em = fonts.faceScale(f) / static_cast<float>(fonts.unitsPerEm(f));
    for (unsigned g = 0; g < count; ++g) {
      const int cluster = static_cast<int>(infos[g].cluster);
      if (_clusters.empty() || _clusters.back().newline || _clusters.back().firstChar != offset + cluster) {
        Cluster c;
        c.firstChar = offset + cluster;
        c.glyphBegin = c.glyphEnd = static_cast<int>(_glyphs.size());
        const char32_t cp = text[static_cast<std::size_t>(cluster)];
        const char32_t prev = cluster > 0 ? text[static_cast<std::size_t>(cluster) - 1] : U'\0';
        c.space = IsSpace(cp);
        if (cluster > 0 && !c.space) {
          c.breakBefore = IsSpace(prev) || ((IsCjk(cp) || IsCjk(prev)) && !NoBreakBefore(cp) && !NoBreakAfter(prev));
        }
        _clusters.push_back(c);
      }
      Glyph glyph;
      glyph.face = f;
      glyph.glyph = infos[g].codepoint;
      glyph.advance = static_cast<float>(positions[g].x_advance) * em;
      glyph.offsetX = static_cast<float>(positions[g].x_offset) * em;
      glyph.offsetY = static_cast<float>(positions[g].y_offset) * em;
      _glyphs.push_back(glyph);
      _clusters.back().glyphEnd = static_cast<int>(_glyphs.size());
      _clusters.back().advance += glyph.advance;
    }
    runStart = runEnd;
  }
}

}  // namespace engine
