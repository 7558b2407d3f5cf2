/*
 * Turns label markup into coloured text runs in two passes, and converts between UTF-8 and code
 * points. Tokenize first cuts the string into literal and tag tokens and marks the tags that pair
 * up. ParseRichText then walks the tokens with a stack of colours: matched tags vanish, unmatched
 * ones are put out as the characters they were written with. StripRichText joins the runs of that
 * same parse, so it keeps broken tags too.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace eng::ui {

namespace {

struct NamedColor {
  const char* name;
  // Packed as 0xRRGGBBAA, the order FromRgba unpacks: orange, 0xffa500ff, is red 255, green 165,
  // blue 0, alpha 255.
  uint32_t rgba;
};
constexpr NamedColor kNames[] = {
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},   {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},  {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},  {"navy", 0x000080ff},     {"olive", 0x808000ff},
    {"orange", 0xffa500ff}, {"purple", 0x800080ff},   {"red", 0xff0000ff},      {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},   {"white", 0xffffffff},    {"yellow", 0xffff00ff},
};

Color FromRgba(uint32_t v) {
  return Color32(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                 static_cast<uint8_t>(v))
      .ToColor();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class TagKind { Color, Bold, Italic };

struct Token {
  bool tag = false;
  bool closing = false;
  TagKind kind = TagKind::Color;
  // Set for opening colour tags; other tokens leave it at its default.
  Color color;
  std::string text;  // literal text, or the tag's own characters
  bool matched = false;
};

// Reads a tag starting at s[i] == '<'; false when the characters there are no known tag.
bool ReadTag(const std::string& s, size_t i, Token& t, size_t& end) {
  const size_t close = s.find('>', i + 1);
  if (close == std::string::npos) return false;
  const std::string body = s.substr(i + 1, close - i - 1);
  // The token and `end` are filled in before the tag is known to be valid, so the caller must
  // ignore both when the result is false.
  t.tag = true;
  t.text = s.substr(i, close - i + 1);
  end = close + 1;
  if (body == "/color") {
    t.closing = true;
    t.kind = TagKind::Color;
    return true;
  }
  if (body == "b" || body == "/b" || body == "i" || body == "/i") {
    t.closing = body[0] == '/';
    t.kind = body.back() == 'b' ? TagKind::Bold : TagKind::Italic;
    return true;
  }
  if (body.rfind("color=", 0) == 0) {
    std::string v = body.substr(6);
    // Quotes are removed just when the same kind stands at both ends; a lone quote stays in the
    // value and makes the colour unknown.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    t.kind = TagKind::Color;
    // A colour that cannot be read fails the whole tag, which then shows as text. Tag names must
    // be lower case, while colour names may be in either case.
    return ParseColorValue(v, t.color);
  }
  return false;
}

std::vector<Token> Tokenize(const std::string& s, bool* balanced) {
  std::vector<Token> out;
  // Extends the previous literal token where there is one, so two literal tokens never stand side
  // by side.
  auto literal = [&](const std::string& text) {
    if (out.empty() || out.back().tag) out.push_back(Token{});
    out.back().text += text;
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      Token t;
      size_t end = 0;
      if (ReadTag(s, i, t, end)) {
        out.push_back(t);
        i = end;
        continue;
      }
      // Just the '<' is taken as text and scanning goes on right behind it, so a real tag inside
      // the rejected stretch is still found: "<x<b>" gives the text "<x" and then a bold tag.
      literal("<");
      ++i;
      continue;
    }
    const size_t next = s.find('<', i);
    const size_t stop = next == std::string::npos ? s.size() : next;
    literal(s.substr(i, stop - i));
    i = stop;
  }
  // Pair opening and closing tags: a closing tag pairs with the innermost open tag of its kind; open
  // tags of other kinds inside that pair were never closed and stay text.
  std::vector<size_t> open;
  // For "<b><color=red>x</b></color>", the </b> skips the open colour, pairs with <b> and cuts the
  // stack back to empty. The </color> then finds nothing to pair with, so the result reads
  // "<color=red>x</color>".
  for (size_t k = 0; k < out.size(); ++k) {
    Token& t = out[k];
    if (!t.tag) continue;
    if (!t.closing) {
      open.push_back(k);
      continue;
    }
    for (size_t j = open.size(); j-- > 0;) {
      if (out[open[j]].kind != t.kind) continue;
      out[open[j]].matched = true;
      t.matched = true;
      open.resize(j);
      break;
    }
  }
  if (balanced) {
    *balanced = true;
    // A stray closing tag does not count as unbalanced, because text added later cannot put an
    // opening tag in front of it.
    for (const Token& t : out)
      if (t.tag && !t.closing && !t.matched) *balanced = false;
  }
  return out;
}

}  // namespace

// `out` is written just before a true result, so a caller's colour survives a failed parse.
bool ParseColorValue(const std::string& value, Color& out) {
  if (value.empty()) return false;
  if (value[0] == '#') {
    if (value.size() != 7 && value.size() != 9) return false;
    uint32_t v = 0;
    for (size_t i = 1; i < value.size(); ++i) {
      const int d = HexDigit(value[i]);
      if (d < 0) return false;
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    // Six digits carry no alpha, so full opacity is appended: "#ff8000" becomes 0xff8000ff.
    if (value.size() == 7) v = (v << 8) | 0xff;
    out = FromRgba(v);
    return true;
  }
  std::string lower = value;
  // Taking the character as unsigned matters: std::tolower is undefined for negative values, which
  // bytes of non-ASCII text can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const NamedColor& n : kNames)
    if (lower == n.name) {
      out = FromRgba(n.rgba);
      return true;
    }
  return false;
}

std::vector<TextRun> ParseRichText(const std::string& s, bool* balanced) {
  const std::vector<Token> tokens = Tokenize(s, balanced);
  std::vector<TextRun> runs;
  std::vector<Color> colors;
  auto append = [&](const std::string& text) {
    if (text.empty()) return;
    const bool has = !colors.empty();
    const Color c = has ? colors.back() : Color{};
    // Text that continues in the same colour joins the last run, so a matched bold tag does not
    // split a run. Without a colour of its own, a run's `color` field is not compared.
    if (!runs.empty() && runs.back().hasColor == has && (!has || runs.back().color == c)) {
      runs.back().text += text;
      return;
    }
    runs.push_back({text, has, c});
  };
  for (const Token& t : tokens) {
    if (!t.tag || !t.matched) {
      append(t.text);
      continue;
    }
    if (t.kind != TagKind::Color) continue;
    if (t.closing)
      colors.pop_back();
    else
      colors.push_back(t.color);
  }
  return runs;
}

std::string StripRichText(const std::string& s) {
  std::string out;
  for (const TextRun& r : ParseRichText(s)) out += r.text;
  return out;
}

// Needs i < s.size(). Each path moves `i` on by at least one byte, so a loop over broken text
// still ends. The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  int len = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xe0) == 0xc0) {
    len = 2;
    cp = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    len = 3;
    cp = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xfffd;
  }
  // A sequence cut off by the end of the string uses up all that is left and yields a single
  // U+FFFD.
  if (i + len > s.size()) {
    i = s.size();
    return 0xfffd;
  }
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) & 0xc0) != 0x80) {
      // Stops at the byte that broke the sequence, without consuming it, so a valid character
      // starting there is still decoded by the next call.
      i += k;
      return 0xfffd;
    }
    cp = (cp << 6) | (b(i + k) & 0x3f);
  }
  i += len;
  return cp;
}

// The inverse of NextCodepoint, choosing the shortest form for the value: 0x20AC falls in the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xc0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xe0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

}  // namespace eng::ui
