// Labels: the DejaVu font with Latin and Cyrillic glyphs, wrapping, alignment, line spacing and
// rich-text colours as they reach the draw list.
#include <algorithm>

#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace eng;
using namespace eng::ui;

namespace {

// Label layout and drawing are checked from two sides: the lines, widths and heights that Text
// reports, and the vertices that reach the draw list. Before each test, SetUp builds one label of
// size 40 in a 600 by 400 box. The tests then change its fields and read the layout or call Draw,
// relying on Text to pick up a changed field without an explicit rebuild. ExtentOf reduces a list
// to its bounding box, with limits that start inverted so that the first vertex sets all four.
struct Extent {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

// Takes in every vertex in the list, so the box is the label's only while nothing else in the
// world draws. An empty list keeps minX at 1e9 and maxX at -1e9.
Extent ExtentOf(const DrawList2D& list) {
  Extent e;
  for (const Vertex2D& v : list.vertices()) {
    e.minX = std::min(e.minX, v.pos.x);
    e.maxX = std::max(e.maxX, v.pos.x);
    e.minY = std::min(e.minY, v.pos.y);
    e.maxY = std::max(e.maxY, v.pos.y);
  }
  return e;
}

}  // namespace

struct TextTest : UiTest {
  Text* label = nullptr;
  void SetUp() override {
    // The base fixture must run first: it makes the world current and sets the 1920 by 1080 screen
    // that the label's box is centred on.
    UiTest::SetUp();
    label = CreateText("label", Panel(), "", 40);
    label->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 400});  // x 660..1260, y 340..740
  }
  DrawList2D Draw() {
    DrawList2D list;
    Canvas::Populate(world, list);
    return list;
  }
};

TEST_F(TextTest, DefaultFontHasLatinAndCyrillic) {
  FontPtr f = Font::Default();
  ASSERT_NE(f, nullptr) << "the build copies DejaVuSans.ttf into the package";
  // The uncommented values 0x430, 0x43B and 0x438 are а, л and и.
  for (uint32_t cp : {uint32_t('L'), uint32_t('e'), uint32_t('t'), uint32_t('!'), 0x41Fu /*П*/, 0x43Eu /*о*/, 0x435u /*е*/, 0x445u /*х*/, 0x430u, 0x43Bu, 0x438u, 0x451u /*ё*/})
    EXPECT_TRUE(f->HasGlyph(cp)) << cp;
  const Glyph& g = f->GetGlyph(0x41F, 40);
  EXPECT_GE(g.page, 0);
  EXPECT_GT(g.w, 10);
  EXPECT_GT(g.h, 20);
  // The glyph's pixels are in the atlas: some coverage inside its cell.
  const Texture2D& page = *f->pages()[g.page];
  int covered = 0;
  for (int y = g.y; y < g.y + g.h; ++y)
    for (int x = g.x; x < g.x + g.w; ++x) covered += page.GetPixel32(x, y).a > 128;
  // The bound grows with the glyph: a cell 25 wide needs more than 50 covered pixels, which one or
  // two solid rows could not supply.
  EXPECT_GT(covered, g.w * 2);
}

TEST_F(TextTest, WrapsAtSpacesWithinTheWidth) {
  label->text = "Поехали! Let's go! Поехали! Let's go! Поехали! Let's go!";
  const Text::Layout& lay = label->layout();
  ASSERT_GT(lay.lines.size(), 1u);
  for (const Text::Line& l : lay.lines) EXPECT_LE(l.width, 600.0f);
  // No line starts with the space it was broken at.
  for (const Text::Line& l : lay.lines) EXPECT_NE(lay.glyphs[l.first].codepoint, static_cast<uint32_t>(' '));
  // The height counts wrapped lines, while the width checked next ignores wrapping, so the two
  // describe different layouts of the same text.
  EXPECT_NEAR(label->preferredHeight(), lay.lines.size() * Font::Default()->LineHeight(40), 1e-3f);
  EXPECT_GT(label->preferredWidth(), 600.0f);  // the whole text on one line

  label->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(label->lineCount(), 1);
}

TEST_F(TextTest, BreaksLinesAtNewlinesAndInsideOverlongWords) {
  label->text = "one\ntwo\n\nfour";
  // The empty line between the two adjacent newlines counts as a line of its own.
  EXPECT_EQ(label->lineCount(), 4);
  // With no space to break at, the run of 80 letters has to be split inside the word to stay
  // within 600.
  label->text = std::string(80, 'W');
  EXPECT_GT(label->lineCount(), 1);
  for (const Text::Line& l : label->layout().lines) EXPECT_LE(l.width, 600.0f);
  label->lineSpacing = 2;
  label->text = "a\nb";
  // Spacing multiplies the height of every line, the last included: 2 lines at spacing 2 make 4
  // line heights.
  EXPECT_NEAR(label->preferredHeight(), 4 * Font::Default()->LineHeight(40), 1e-3f);
}

TEST_F(TextTest, AlignmentPlacesTheTextInsideItsRectangle) {
  label->text = "Let's go!";
  struct Case {
    TextAnchor anchor;
    bool right, top, bottom;
  };
  for (const Case& c : {Case{TextAnchor::UpperLeft, false, true, false}, Case{TextAnchor::UpperRight, true, true, false},
                        Case{TextAnchor::LowerLeft, false, false, true}, Case{TextAnchor::MiddleCenter, false, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    label->alignment = c.anchor;
    const Extent e = ExtentOf(Draw());
    EXPECT_GE(e.minX, 659);
    EXPECT_LE(e.maxX, 1261);
    if (c.right) {
      // The centred case also has right set to false, so the left-edge check has to exclude it by
      // name.
      EXPECT_NEAR(e.maxX, 1260, 10);  // less the last glyph's side bearing
    } else if (c.anchor != TextAnchor::MiddleCenter) {
      EXPECT_NEAR(e.minX, 660, 6);
    }
    if (c.top) {
      EXPECT_NEAR(e.maxY, 740, 12);
    }
    if (c.bottom) {
      EXPECT_NEAR(e.minY, 340, 16);
    }
    if (c.anchor == TextAnchor::MiddleCenter) {
      EXPECT_NEAR((e.minX + e.maxX) / 2, 960, 6);
      EXPECT_NEAR((e.minY + e.maxY) / 2, 540, 12);
    }
  }
}

TEST_F(TextTest, ColourTagsColourTheirGlyphs) {
  label->color = Color::White();
  label->text = "ab<color=red>cd</color>";
  const DrawList2D list = Draw();
  // Asserted because the loop reads vertices up to index 12. Each glyph has four consecutive
  // vertices, so quad 2, the letter c, starts at vertex 8.
  ASSERT_EQ(list.vertices().size(), 16u);  // four glyph quads
  for (size_t q = 0; q < 4; ++q) {
    const Color32 c = list.vertices()[q * 4].color;
    EXPECT_EQ(c, q < 2 ? Color32(255, 255, 255, 255) : Color32(255, 0, 0, 255)) << q;
  }
  // Without rich text the tags are drawn as characters.
  label->supportRichText = false;
  // All 23 characters are drawn once tags are plain text, giving 92 vertices.
  EXPECT_EQ(Draw().vertices().size(), std::string("ab<color=red>cd</color>").size() * 4);
}

TEST_F(TextTest, GlyphsAreRasterisedAtTheirScreenSize) {
  label->text = "Ж";
  const Extent at1 = ExtentOf(Draw());
  label->transform()->parent()->SetLocalScale({2, 2, 1});
  const Extent at2 = ExtentOf(Draw());
  EXPECT_NEAR((at2.maxY - at2.minY) / (at1.maxY - at1.minY), 2.0f, 0.1f);
  const DrawList2D list = Draw();
  EXPECT_EQ(list.commands().size(), 1u);
  EXPECT_NE(list.commands()[0].texture, nullptr);
}

TEST_F(TextTest, AppendedTextLaysOutAsTheWholeTextWould) {
  struct Case {
    const char* name;
    const char* first;
    const char* appended;
  };
  // The join falls after a finished line, in the middle of a line, inside an open colour tag, and
  // after a closing tag that had nothing to close.
  const Case cases[] = {
      {"log lines", "-<color=cyan>Log Start</color>\n", "-<color=red>a long line that has to wrap more than once here</color>\n-b\n"},
      {"no line end yet", "-first", " continues the line\n"},
      {"open tag closed later", "<color=red>still open\n", "closed</color>\n"},
      {"stray closing tag", "x</color>\n", "<color=red>y</color>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    label->text = c.first;
    // Forces a layout of the first part alone, so that the append meets an existing layout instead
    // of being laid out in one go.
    label->layout();
    label->text += c.appended;
    const Text::Layout grown = label->layout();
    Text* fresh = CreateText("fresh", label->transform()->parent(), std::string(c.first) + c.appended, 40);
    fresh->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {600, 400});
    const Text::Layout& whole = fresh->layout();
    // The loops below index grown by the sizes of whole, so a mismatch has to stop the test here.
    ASSERT_EQ(grown.lines.size(), whole.lines.size());
    ASSERT_EQ(grown.glyphs.size(), whole.glyphs.size());
    for (size_t i = 0; i < whole.lines.size(); ++i) {
      EXPECT_EQ(grown.lines[i].first, whole.lines[i].first);
      EXPECT_EQ(grown.lines[i].count, whole.lines[i].count);
      EXPECT_FLOAT_EQ(grown.lines[i].baseline, whole.lines[i].baseline);
    }
    for (size_t i = 0; i < whole.glyphs.size(); ++i) {
      EXPECT_EQ(grown.glyphs[i].codepoint, whole.glyphs[i].codepoint);
      EXPECT_FLOAT_EQ(grown.glyphs[i].x, whole.glyphs[i].x);
      // Catches colour state lost at the join: in the third case "closed" is appended after the
      // tag that colours it.
      EXPECT_EQ(grown.glyphs[i].hasColor, whole.glyphs[i].hasColor);
    }
    EXPECT_FLOAT_EQ(grown.height, whole.height);
    world.DestroyImmediate(fresh->gameObject());
  }
}
