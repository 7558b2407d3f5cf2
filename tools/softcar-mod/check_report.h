// The mod checker's report: the mod log turned into lines that name their file (and, where the file
// gives it, line and column), printed for a terminal (colour tags kept), as plain text with ERROR, WARN
// and INFO prefixes, or as JSON for editors and CI.
//
// The mod log's messages are the game's own, so the file is found in the text: the longest name of a
// file in the mod folder (or a quoted name with a mod file's extension) that stands as a word. A parser
// message gives "Line N, position M."; a message naming an element by its index ("<edge> 12 in
// <edges> in body.qmpfrm") is looked up in that file for the element's line and column, and one that
// quotes a value ("Not found vertex with id "9999"") for the first place the file holds that value.
// A line logged again is reported once, with its count.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum class CheckLevel { Error, Warning, Info };

struct CheckLine {
  CheckLevel level = CheckLevel::Info;
  std::string color;    // the mod log's colour; empty for a plain line
  std::string message;  // without colour tags
  std::string file;     // relative to the mod folder; empty when the message names none
  int line = 0, column = 0;  // from 1; 0 when unknown
  int repeats = 1;           // the same line logged this many times (each wheel, each read of a file)
};

// Summary values in print order.
using CheckSummary = std::vector<std::pair<std::string, std::string>>;

enum class CheckFormat { Tagged, Plain, Json };

// The lines of a mod log text, located in the mod folder `folder`.
std::vector<CheckLine> ReadCheckLines(const std::string& logText, const std::string& folder);

// One line as printed: "[file[:line[:column]]: ]message[ (N times)]" (Plain: "ERROR "/"WARN "/"INFO " first;
// Tagged: the message in its colour tags).
std::string FormatCheckLine(const CheckLine& line, CheckFormat format);

// The whole report: the lines, then the summary ("key: value" lines, or one JSON object).
std::string FormatCheckReport(const std::vector<CheckLine>& lines, const CheckSummary& summary, CheckFormat format);

// The mod log text without its colour tags.
std::string StripColorTags(const std::string& text);
