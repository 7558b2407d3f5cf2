// Text: a label drawn with a TrueType font. Layout runs in UI units at `fontSize` (em size) and is
// cached until the text, the size, the rectangle's width or a layout setting changes; glyphs are
// rasterised at the size they appear on screen. Rich-text colour tags colour their runs; wrapping breaks
// at spaces (a word longer than the line breaks between characters); '\n' starts a new line.
// Text appended after a line end to text whose markup is closed (a growing log) is laid out alone.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace eng::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  std::string text;
  FontPtr font;  // null: Font::Default()
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1.0f;
  bool supportRichText = true;

  Text() { raycastTarget = false; }

  struct LaidGlyph {
    uint32_t codepoint;
    float x;            // pen position from the rectangle's left edge
    bool hasColor;      // from a colour tag
    Color32 color;
  };
  struct Line {
    size_t first = 0, count = 0;  // range in glyphs
    float width = 0;
    float baseline = 0;           // from the top of the text block, downwards negative
  };
  struct Layout {
    std::vector<LaidGlyph> glyphs;
    std::vector<Line> lines;
    float width = 0;    // widest line
    float height = 0;   // lines x line height
  };
  // Layout for the current rectangle width (or unbounded when not wrapping).
  const Layout& layout();
  float preferredWidth();   // widest line without wrapping
  float preferredHeight();  // height of the wrapped text at the current width
  int lineCount() { return static_cast<int>(layout().lines.size()); }
  // The text without markup, as drawn.
  std::string visibleText() const;

  void Populate(const DrawContext& ctx) override;

 private:
  // Lays out `src` as further lines of `out`; `balanced` tells whether its markup is closed.
  void Build(const std::string& src, float width, bool wrap, Layout& out, bool& balanced) const;
  FontPtr fontOrDefault() const;

  Layout cache_;
  std::string cacheText_;
  float cacheWidth_ = -1;
  int cacheSize_ = -1;
  float cacheSpacing_ = -1;
  int cacheFlags_ = -1;
  const Font* cacheFont_ = nullptr;
  bool cacheBalanced_ = false;
};

}  // namespace eng::ui
