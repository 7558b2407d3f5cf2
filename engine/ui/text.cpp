/*
 * Lays text out as positioned glyphs and draws them as textured quads. Build turns the source into
 * coloured runs, then a flat list of items with advances, then line ranges, then glyphs placed
 * relative to their line. layout() decides whether the cached result still holds, can be extended
 * or must be rebuilt, and both Populate and the size queries go through it. Alignment, culling and
 * raster size are worked out only while drawing, so changing them needs no new layout.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"

namespace eng::ui {

FontPtr Text::fontOrDefault() const { return font ? font : Font::Default(); }

std::string Text::visibleText() const { return supportRichText ? StripRichText(text) : text; }

void Text::Build(const std::string& src, float width, bool wrap, Layout& out, bool& balanced) const {
  const FontPtr f = fontOrDefault();
  // Plain text counts as closed markup, so it can also be extended by layout().
  balanced = true;
  if (!f) return;
  const float size = static_cast<float>(fontSize);
  const float lineH = f->LineHeight(size) * lineSpacing;

  std::vector<TextRun> runs;
  if (supportRichText)
    runs = ParseRichText(src, &balanced);
  else
    runs.push_back({src, false, {}});

  struct Item {
    uint32_t cp;
    float adv;
    bool hasColor;
    Color32 color;
  };
  std::vector<Item> items;
  items.reserve(src.size());
  for (const TextRun& r : runs) {
    const Color32 c = Color32::From(r.color);
    for (size_t i = 0; i < r.text.size();) {
      uint32_t cp = NextCodepoint(r.text, i);
      // Dropping the carriage return makes "\r\n" a single line break. The newline stays in the
      // list as a zero-width item that marks the break; the ranges below leave it out, so it never
      // becomes a glyph.
      if (cp == '\r') continue;
      if (cp == '\t') cp = ' ';
      if (cp != '\n' && cp != ' ' && !f->HasGlyph(cp)) cp = '?';
      items.push_back({cp, cp == '\n' ? 0.0f : f->Advance(cp, size), r.hasColor, c});
    }
  }

  // Greedy line breaking over the items; each line is a range [begin, end) of items.
  auto trimmedWidth = [&](size_t b, size_t e) {
    float w = 0, trailing = 0;
    for (size_t k = b; k < e; ++k) {
      w += items[k].adv;
      // Any other character resets the trailing sum, so only spaces at the end of the range are
      // taken off; those inside the line still count.
      trailing = items[k].cp == ' ' ? trailing + items[k].adv : 0;
    }
    return w - trailing;
  };
  std::vector<std::pair<size_t, size_t>> ranges;
  size_t begin = 0;
  float x = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t k = 0; k < items.size(); ++k) {
    const Item& it = items[k];
    if (it.cp == '\n') {
      ranges.push_back({begin, k});
      begin = k + 1;
      x = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    // Spaces never trigger a break and may hang past the edge. The k > begin test leaves at least
    // one item on each wrapped line, so a width smaller than a character still makes progress.
    if (wrap && it.cp != ' ' && x + it.adv > width + 1e-3f && k > begin) {
      size_t breakAt = k;
      // Breaks after the last space if the line has one, otherwise right before this character.
      // With advances of 10 and width 40, "ab cd" overflows at 'd': the first line takes "ab "
      // with a trimmed width of 20, and 'c' moves down, so x restarts at 10.
      if (lastSpace != SIZE_MAX && lastSpace >= begin) breakAt = lastSpace + 1;
      ranges.push_back({begin, breakAt});
      begin = breakAt;
      while (begin < k && items[begin].cp == ' ') ++begin;
      x = 0;
      for (size_t j = begin; j < k; ++j) x += items[j].adv;
      lastSpace = SIZE_MAX;
    }
    if (it.cp == ' ') lastSpace = k;
    x += it.adv;
  }
  // Closes the last line even when it is empty: text ending in '\n' yields a final line with no
  // glyphs, which the append path in layout() relies on.
  ranges.push_back({begin, items.size()});

  const float ascent = f->Ascent(size);
  out.glyphs.reserve(out.glyphs.size() + items.size());
  for (size_t li = 0; li < ranges.size(); ++li) {
    auto [b, e] = ranges[li];
    Line line;
    line.first = out.glyphs.size();
    line.width = trimmedWidth(b, e);
    // Counts the lines already in out, not li, so appended text continues below the earlier lines.
    // With ascent 15 and line height 20, the third line sits at -55.
    line.baseline = -ascent - static_cast<float>(out.lines.size()) * lineH;
    float pen = 0;
    for (size_t k = b; k < e; ++k) {
      out.glyphs.push_back({items[k].cp, pen, items[k].hasColor, items[k].color});
      pen += items[k].adv;
    }
    line.count = out.glyphs.size() - line.first;
    out.width = std::max(out.width, line.width);
    out.lines.push_back(line);
  }
  out.height = static_cast<float>(out.lines.size()) * lineH;
}

const Text::Layout& Text::layout() {
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  RectTransform* rt = rectTransform();
  // Without wrapping the width is fixed at 0, so resizing the rectangle does not invalidate the
  // cache.
  const float width = wrap && rt ? rt->rect().width : 0.0f;
  const FontPtr f = fontOrDefault();
  const int flags = (wrap ? 1 : 0) | (supportRichText ? 2 : 0);
  const bool sameSettings = cacheWidth_ == width && cacheSize_ == fontSize && cacheSpacing_ == lineSpacing &&
                            cacheFlags_ == flags && cacheFont_ == f.get();
  if (sameSettings && cacheText_ == text) return cache_;
  // Extending is valid only if the old text is an unchanged prefix that ends a line and has no
  // open tag, since an open tag would still affect the new part.
  const bool appended = sameSettings && cacheBalanced_ && !cacheText_.empty() && cacheText_.back() == '\n' &&
                        text.size() > cacheText_.size() && !cache_.lines.empty() && cache_.lines.back().count == 0 &&
                        text.compare(0, cacheText_.size(), cacheText_) == 0;
  if (appended) {
    // The old text ended in an empty last line; the new text continues from there.
    cache_.lines.pop_back();
    // For "a\n" plus "b", the empty second line has just been removed and "b" takes its place. The
    // balance flag now describes the new part alone, which suffices because the old part was
    // closed.
    Build(text.substr(cacheText_.size()), width, wrap, cache_, cacheBalanced_);
    cacheText_ = text;
  } else {
    cache_ = Layout{};
    Build(text, width, wrap, cache_, cacheBalanced_);
    cacheText_ = text;
    cacheWidth_ = width;
    cacheSize_ = fontSize;
    cacheSpacing_ = lineSpacing;
    cacheFlags_ = flags;
    cacheFont_ = f.get();
  }
  return cache_;
}

float Text::preferredWidth() {
  const HorizontalWrapMode keep = horizontalOverflow;
  // layout() reads this field, so it is switched for the call and then put back. On a wrapping
  // label this replaces the cached layout, and the next layout() call rebuilds the wrapped one in
  // full.
  horizontalOverflow = HorizontalWrapMode::Overflow;
  const float w = layout().width;
  horizontalOverflow = keep;
  return w;
}

float Text::preferredHeight() { return layout().height; }

void Text::Populate(const DrawContext& ctx) {
  const FontPtr f = fontOrDefault();
  if (!f || text.empty()) return;
  const Layout& lay = layout();
  const Rect& r = ctx.rect;
  const float size = static_cast<float>(fontSize);
  const float lineH = f->LineHeight(size) * lineSpacing;
  // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, giving column 2
  // and row 1.
  const int col = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;
  float top = r.y + r.height;  // upper
  if (row == 1) top = r.y + r.height * 0.5f + lay.height * 0.5f;
  if (row == 2) top = r.y + lay.height;

  // Pixels per UI unit on screen: the glyphs are rasterised at that size.
  const float scale = std::sqrt(std::abs(glm::determinant(Mat3(ctx.toScreen))));
  // The determinant is an area factor, so its root is the length scale, and abs() covers mirrored
  // transforms. The minimum of 1 keeps the division below defined. Size 14 at scale 1.5 gives 21
  // pixels and k = 2/3.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
  const float k = size / static_cast<float>(pixelSize);  // UI units per atlas pixel
  const Color base = drawColor();
  const Color32 baseColor = Color32::From(base);
  const float descent = f->Descent(size);

  for (const Line& line : lay.lines) {
    const float baseline = top + line.baseline;
    // Drops whole lines instead of clipping them; the half unit of slack keeps a line that just
    // fits.
    if (verticalOverflow == VerticalWrapMode::Truncate &&
        (baseline + f->Ascent(size) > r.y + r.height + 0.5f || baseline + descent < r.y - 0.5f))
      continue;
    // Tests a strip three line heights tall, so glyphs reaching beyond the line's own box are not
    // culled early.
    if (!ctx.Visible({r.x, baseline + descent - lineH, std::max(r.width, line.width), lineH * 3}))
      continue;
    float x0 = r.x;
    if (col == 1) x0 = r.x + (r.width - line.width) * 0.5f;
    if (col == 2) x0 = r.x + r.width - line.width;
    for (size_t gi = line.first; gi < line.first + line.count; ++gi) {
      const LaidGlyph& lg = lay.glyphs[gi];
      if (lg.codepoint == ' ') continue;
      const Glyph& g = f->GetGlyph(lg.codepoint, pixelSize);
      if (g.page < 0) continue;
      const Rect q{x0 + lg.x + g.left * k, baseline + g.bottom * k, g.w * k, g.h * k};
      const float ps = static_cast<float>(Font::kPageSize);
      const Vec4 uv(g.x / ps, g.y / ps, (g.x + g.w) / ps, (g.y + g.h) / ps);
      Color32 c = baseColor;
      if (lg.hasColor) {
        // A tag replaces the label's colour but keeps the state tint and the label's alpha, so
        // tagged text dims and fades with the rest.
        Color rc = lg.color.ToColor() * stateTint;
        rc.a *= color.a;
        c = Color32::From(rc);
      }
      ctx.Quad(q, uv, c, f->pages()[g.page]);
    }
  }
}

}  // namespace eng::ui
