// Rich-text markup: colour tags by name and hex, nesting, and broken markup shown as plain text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

using namespace eng;
using namespace eng::ui;

namespace {

// One run the parser should return. An absent colour is different from an explicit one and is
// matched against hasColor.
struct Expected {
  std::string text;
  std::optional<Color32> color;  // none: the label's colour
};

constexpr Color32 kRed{255, 0, 0, 255}, kCyan{0, 255, 255, 255}, kYellow{255, 255, 0, 255}, kOrange{255, 165, 0, 255};

}  // namespace

TEST(RichText, ParsesRunsAndColours) {
  struct Case {
    const char* input;
    std::vector<Expected> runs;
  };
  // Neighbouring text of the same colour forms one run, so removing the bold and italic tags
  // leaves a single "bold and italic". In the last case the colour tag closes while the b tag is
  // still open: that opening tag turns into red text, and the later closing tag, now without a
  // partner, into plain text.
  const std::vector<Case> cases = {
      {"plain", {{"plain", {}}}},
      {"", {}},
      {"-<color=red>Stop loading part</color>\n", {{"-", {}}, {"Stop loading part", kRed}, {"\n", {}}}},
      {"-<color=cyan>Log Start</color>\n-<color=yellow>Load map</color>\n",
       {{"-", {}}, {"Log Start", kCyan}, {"\n-", {}}, {"Load map", kYellow}, {"\n", {}}}},
      {"<color=orange>warn</color>", {{"warn", kOrange}}},
      {"<color=#00FF00>hex</color>", {{"hex", Color32(0, 255, 0, 255)}}},
      {"<color=#11223380>alpha</color>", {{"alpha", Color32(0x11, 0x22, 0x33, 0x80)}}},
      {"<color=\"red\">quoted</color>", {{"quoted", kRed}}},
      {"<color=RED>any case</color>", {{"any case", kRed}}},
      {"<color=red>a<color=cyan>b</color>c</color>", {{"a", kRed}, {"b", kCyan}, {"c", kRed}}},
      {"<b>bold</b> and <i>italic</i>", {{"bold and italic", {}}}},
      {"<color=red>Поехали!</color>", {{"Поехали!", kRed}}},
      // Broken markup stays readable as text.
      {"<color=red>never closed", {{"<color=red>never closed", {}}}},
      {"stray </color> tag", {{"stray </color> tag", {}}}},
      {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", {}}}},
      {"<color=#12345>x</color>", {{"<color=#12345>x</color>", {}}}},
      {"<size=40>big</size>", {{"<size=40>big</size>", {}}}},
      {"a < b > c", {{"a < b > c", {}}}},
      {"1 < 2", {{"1 < 2", {}}}},
      {"<color=red>a<b>b</color>", {{"a<b>b", kRed}}},
      {"<color=red>x<b>y</color></b>", {{"x<b>y", kRed}, {"</b>", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::vector<TextRun> got = ParseRichText(c.input);
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(got.size(), c.runs.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.runs[i].text);
      EXPECT_EQ(got[i].hasColor, c.runs[i].color.has_value());
      // A mismatch in presence is already reported above; this guards the optional from being read
      // when empty.
      if (got[i].hasColor && c.runs[i].color) {
        EXPECT_EQ(Color32::From(got[i].color), *c.runs[i].color);
      }
    }
  }
}

TEST(RichText, StripsMarkup) {
  // Stripping follows the parser's rule: a tag with an unknown colour is text and stays, along
  // with its closing tag.
  EXPECT_EQ(StripRichText("-<color=red>bad</color> and <color=x>kept</color>"), "-bad and <color=x>kept</color>");
}

TEST(RichText, DecodesUtf8AndReplacesMalformedBytes) {
  // The lengths add up to 1 + 2 + 3 + 4 + 1 = 11 bytes. The last one announces a two-byte
  // sequence, but the string ends there.
  const std::string s = "Aж€\xF0\x9F\x9A\x97\xC3";  // 1-, 2-, 3-, 4-byte code points, then a cut-off one
  std::vector<uint32_t> cps;
  // NextCodepoint moves i itself, so it has to advance on malformed bytes too or this loop would
  // not end.
  for (size_t i = 0; i < s.size();) cps.push_back(NextCodepoint(s, i));
  EXPECT_EQ(cps, (std::vector<uint32_t>{'A', 0x436, 0x20AC, 0x1F697, 0xFFFD}));
  std::string back;
  for (uint32_t cp : {0x41u, 0x436u, 0x20ACu, 0x1F697u}) AppendUtf8(back, cp);
  // Only the four valid code points are encoded again, so the result is compared with the first 10
  // bytes.
  EXPECT_EQ(back, s.substr(0, s.size() - 1));
}
