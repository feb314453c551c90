/*
 * Breaks shaped text into lines and places its glyphs in a box at one whole pixel size. Build
 * picks the size, which is the rounded font size, one shrunk to the box width, or the best found
 * by bisection, and runs LayoutAt for each candidate. LayoutAt has BreakLines split the clusters
 * with widths in ems, then turns them into pixels using the first face's line metrics. Since
 * shaped text does not depend on size, trying another size needs no new shaping.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/text/FontSet.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 9> kAnchorNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                       "LowerLeft",  "LowerCenter",  "LowerRight"};

struct Line {
  int begin = 0, end = 0;  // clusters [begin, end)
  float width = 0.0f;      // ems, trailing spaces left out
};

// Greedy line breaking over clusters. A line breaks at the last break opportunity that fits; a
// cluster run with none (a long word) breaks at the cluster that overflows.
std::vector<Line> BreakLines(const ShapedText& text, float maxWidthEms, bool wrap, bool& overflowed) {
  const auto& clusters = text.clusters();
  std::vector<Line> lines;
  overflowed = false;
  const int n = static_cast<int>(clusters.size());
  int i = 0;
  while (i <= n) {
    Line line;
    line.begin = i;
    float x = 0.0f, inkWidth = 0.0f;
    int lastBreak = -1;
    float inkAtBreak = 0.0f;
    int j = i;
    for (; j < n; ++j) {
      const auto& c = clusters[static_cast<std::size_t>(j)];
      if (c.newline) break;
      // A break is noted before the width test, with the ink that precedes it. With one-em letters
      // and spaces and a limit of 4, "aa bb" notes a break at cluster 3 with ink 2, overflows at
      // cluster 4 and goes back: the line is [0, 3) and 2 ems wide.
      if (c.breakBefore && j > i) lastBreak = j, inkAtBreak = inkWidth;
      // Spaces may hang past the edge. `j > i` lets a line's first cluster through however wide it
      // is; without it such a cluster would never be consumed.
      if (wrap && !c.space && j > i && x + c.advance > maxWidthEms + 1e-4f) {
        if (lastBreak > i) {
          j = lastBreak, inkWidth = inkAtBreak;
        } else {
          overflowed = true;  // a word wider than the box is cut where it overflows
        }
        break;
      }
      x += c.advance;
      if (!c.space) inkWidth = x;
    }
    if (inkWidth > maxWidthEms + 1e-4f) overflowed = true;
    line.end = j;
    line.width = inkWidth;
    lines.push_back(line);
    if (j >= n) break;
    // A hard break consumes its newline; a wrapped line drops the spaces it ended on.
    if (clusters[static_cast<std::size_t>(j)].newline) {
      i = j + 1;
      // Text ending in a newline gets a last empty line, so "a\n" makes two.
      if (i == n) {
        lines.push_back(Line{n, n, 0.0f});
        break;
      }
      continue;
    }
    while (j < n && clusters[static_cast<std::size_t>(j)].space) ++j;
    if (j >= n) break;
    i = j;
  }
  return lines;
}

TextLayout LayoutAt(const FontSet& fonts, const ShapedText& text, const TextLayoutSettings& s, int px) {
  TextLayout out;
  out.pixelSize = px;
  const float size = static_cast<float>(px);
  const float maxWidthEms = size > 0.0f ? s.box.x / size : 0.0f;
  bool overflowed = false;
  std::vector<Line> lines = BreakLines(text, maxWidthEms, s.wrap, overflowed);

  const FontSet::LineMetrics m = fonts.Metrics(size);
  const float step = m.lineHeight * s.lineSpacing;
  auto heightOf = [&](std::size_t count) {
    return count == 0 ? 0.0f : m.ascent + m.descent + step * static_cast<float>(count - 1);
  };
  float height = heightOf(lines.size());
  // Judged before truncation, so `fits` speaks of the whole text even when lines are dropped
  // below.
  out.fits = !overflowed && height <= s.box.y + 0.5f;
  if (s.truncate) {
    while (!lines.empty() && heightOf(lines.size()) > s.box.y + 0.5f) lines.pop_back();
    height = heightOf(lines.size());
  }
  out.lineCount = static_cast<int>(lines.size());
  for (const Line& line : lines) {
    // Only a line beginning past the last cluster gets -1; a blank line ahead of a newline gets
    // that newline's index.
    out.lineFirstChar.push_back(line.begin < static_cast<int>(text.clusters().size())
                                    ? text.clusters()[static_cast<std::size_t>(line.begin)].firstChar
                                    : -1);
  }

  // The anchors run row by row, so LowerCenter, 7, splits into column 1 and row 2, giving factors
  // 0.5 and 1. Text taller than the box gets a negative `top` unless anchored to the upper row,
  // and spills out above.
  const int anchor = static_cast<int>(s.alignment);
  const float hFactor = static_cast<float>(anchor % 3) * 0.5f;
  const float vFactor = static_cast<float>(anchor / 3) * 0.5f;
  const float top = (s.box.y - height) * vFactor;

  const auto& clusters = text.clusters();
  const auto& glyphs = text.glyphs();
  float widest = 0.0f;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const float width = line.width * size;
    widest = std::max(widest, width);
    float x = (s.box.x - width) * hFactor;
    // Only the vertical slot is mirrored: of three lines, the first goes to row 2. Glyphs and
    // lineFirstChar keep the order of the breaks.
    const std::size_t row = s.reverseLines ? lines.size() - 1 - li : li;
    const float baseline = top + m.ascent + step * static_cast<float>(row);
    for (int c = line.begin; c < line.end; ++c) {
      const auto& cluster = clusters[static_cast<std::size_t>(c)];
      for (int g = cluster.glyphBegin; g < cluster.glyphEnd; ++g) {
        const auto& glyph = glyphs[static_cast<std::size_t>(g)];
        if (!cluster.space) {
          out.glyphs.push_back({glyph.face, glyph.glyph, {x + glyph.offsetX * size, baseline - glyph.offsetY * size}});
        }
        x += glyph.advance * size;
      }
    }
  }
  out.extent = {widest, height};
  return out;
}

bool FitsWidth(const TextLayout& layout, const TextLayoutSettings& s) { return layout.extent.x <= s.box.x + 1e-3f; }

// An unwrapped line's width is its width in ems times the size, so the size that fits is found
// directly; the steps down after it only absorb rounding at the edge.
TextLayout ShrinkToWidth(const FontSet& fonts, const ShapedText& text, const TextLayoutSettings& s, int size) {
  TextLayout layout = LayoutAt(fonts, text, s, size);
  if (FitsWidth(layout, s) || layout.extent.x <= 0.0f) return layout;
  const int floorSize = std::clamp(static_cast<int>(std::lround(s.minSize)), 1, size);
  const double ems = static_cast<double>(layout.extent.x) / size;
  // At size 32 a 400 pixel line is 12.5 ems, so a 300 pixel box allows size 24.
  int fit = static_cast<int>(std::floor(static_cast<double>(std::max(s.box.x, 0.0f)) / ems));
  fit = std::clamp(fit, floorSize, size - 1);
  layout = LayoutAt(fonts, text, s, fit);
  while (!FitsWidth(layout, s) && fit > floorSize) layout = LayoutAt(fonts, text, s, --fit);
  return layout;
}

}  // namespace

std::span<const std::string_view> TumbleEnumNames(TextAnchor) { return kAnchorNames; }

TextLayout TextLayout::Build(const FontSet& fonts, const ShapedText& text, const TextLayoutSettings& s) {
  const int size = std::max(1, static_cast<int>(std::lround(s.fontSize)));
  if (!s.bestFit && s.shrinkToWidth && !s.wrap) return ShrinkToWidth(fonts, text, s, size);
  if (!s.bestFit) return LayoutAt(fonts, text, s, size);
  // Fitting is monotonic in the size, so search for the largest size that fits.
  int lo = std::max(1, static_cast<int>(std::lround(s.minSize)));
  int hi = std::max(lo, static_cast<int>(std::lround(s.maxSize)));
  TextLayout best = LayoutAt(fonts, text, s, lo);
  if (!best.fits) return best;
  // `best` is the layout at `lo`, which fits, and sizes above `hi` are ruled out.
  while (lo < hi) {
    // Rounding up keeps the search moving: with lo 10 and hi 11 it tries 11, where rounding down
    // would try 10 again without end.
    const int mid = (lo + hi + 1) / 2;
    TextLayout attempt = LayoutAt(fonts, text, s, mid);
    if (attempt.fits) {
      lo = mid;
      best = std::move(attempt);
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace engine
