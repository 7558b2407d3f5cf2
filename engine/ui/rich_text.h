// Rich-text markup of labels: <color=VALUE>...</color> with a colour name ("red", "cyan", ...) or
// #RRGGBB / #RRGGBBAA, optionally in quotes; <b>, <i> and their closing tags are accepted and drawn in
// the regular face. Tags nest. A tag that is not closed, a closing tag without its opening one, or an
// unknown tag or colour is shown as plain text, so broken markup from a mod stays readable.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"

namespace eng::ui {

struct TextRun {
  std::string text;
  bool hasColor = false;  // false: the label's own colour
  Color color;
};

// `balanced`, when given, tells whether every opening tag was closed (so text appended later cannot
// change how this text reads).
std::vector<TextRun> ParseRichText(const std::string& s, bool* balanced = nullptr);
// The text without its markup.
std::string StripRichText(const std::string& s);
// A colour name or #RRGGBB / #RRGGBBAA; false when it is neither.
bool ParseColorValue(const std::string& value, Color& out);

// Decodes one UTF-8 code point at `i` and advances `i`; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i);
void AppendUtf8(std::string& s, uint32_t cp);

}  // namespace eng::ui
