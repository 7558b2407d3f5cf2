/*
 * Turns the raw mod log into report lines and prints them with a summary as tagged text, plain
 * text or JSON. ReadCheckLines parses each log line into colour and message, folds repeats,
 * guesses the file from the words of the message and then looks for a position inside that file.
 * File and position are best guesses: when nothing matches, the file stays empty and the line and
 * column stay unset, and the formatters leave them out or print null.
 */
#include "tools/softcar-mod/check_report.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include <pugixml.hpp>

#include "engine/core/json.h"

namespace fs = std::filesystem;

namespace {

// The dot counts as part of a word, so that "body.dae" is not found inside "body.dae.bak".
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Whether `name` stands in `text` as a word (not inside a longer name; a sentence's full stop may follow).
bool StandsIn(const std::string& text, const std::string& name) {
  // For "body.dae", the text "bumper_body.dae" is refused because '_' stands before the name,
  // while "Cannot read body.dae." is accepted because its dot is the last character. A refused hit
  // does not end the search; it goes on one character further.
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool before = at == 0 || !WordChar(text[at - 1]);
    const size_t end = at + name.size();
    const bool after = end == text.size() || !WordChar(text[end]) || (text[end] == '.' && end + 1 == text.size());
    if (before && after) return true;
  }
  return false;
}

std::vector<std::string> FilesOf(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code forms do not throw: a folder that cannot be read ends the walk, and the files
  // found so far are kept. Paths are relative to the folder with forward slashes, like
  // "textures/a.png".
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder).generic_string());
  // Longest first, so "body.dae" is not taken for a "bumper_body.dae".
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return files;
}

// Tries the surest clue first: a known message prefix, a quoted name of an existing file, an
// unquoted one, and last anything that looks like a file name. An empty result means the message
// names no file.
std::string FileNamedIn(const std::string& message, const std::vector<std::string>& files) {
  // Messages of the game that mean a file without naming it.
  static const std::pair<const char*, const char*> implied[] = {{"Preview image not loaded", "preview.png"}};
  for (const auto& [prefix, file] : implied)
    if (message.rfind(prefix, 0) == 0) return file;
  // A quoted name of the folder first: "Texture "a.png" of image 'a' not loaded in "body.dae"" is about
  // the model when a.png is missing.
  for (const std::string& f : files)
    if (message.find("\"" + f + "\"") != std::string::npos) return f;
  for (const std::string& f : files)
    if (StandsIn(message, f)) return f;
  // A name that is not in the folder (a missing file): quoted, or the last part of a path.
  static const std::regex named(R"re((?:^|[\s/"'])([\w.-]+\.(dae|xml|qmpfrm|png|jpg|jpeg|wav))(?=$|[\s"'!:,)]))re",
                                std::regex::icase);
  std::smatch m;
  // Only the name is captured, not the path before it: "/mods/Cars/a/body.dae" gives "body.dae".
  if (std::regex_search(message, m, named)) return m[1];
  return "";
}

std::string ReadText(const std::string& path) {
  // Binary mode keeps the bytes as they are, so offsets into this text match offsets in the file.
  // A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int LineOfOffset(const std::string& text, size_t offset, int& column) {
  int line = 1;
  column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return line;
}

// The line and column of the index-th <element> under the first <parent> of an XML file.
bool LocateElement(const std::string& path, const std::string& element, int index, const std::string& parent,
                   int& line, int& column) {
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return false;
  // With no such parent this is a null node, whose child is null too, so the loop does not run and
  // the result is false.
  pugi::xml_node list = doc.find_node([&](pugi::xml_node n) { return parent == n.name(); });
  int i = 0;
  // The index counts from 0 and only siblings with the same element name, so other elements in
  // between do not shift it.
  for (pugi::xml_node c = list.child(element.c_str()); c; c = c.next_sibling(element.c_str()), ++i)
    if (i == index) {
      const std::string text = ReadText(path);
      const ptrdiff_t offset = c.offset_debug();
      // pugixml gives a negative offset when it has no position for the node.
      if (offset < 0) return false;
      // offset_debug points at the name; the element starts at its '<'.
      line = LineOfOffset(text, offset > 0 ? static_cast<size_t>(offset - 1) : 0, column);
      return true;
    }
  return false;
}

// The first place in the file where a name quoted in the message stands as an attribute value or as
// an element's whole text ("Not found vertex with id "9999"", "Wrong type 'ice'").
bool LocateQuotedValue(const std::string& message, const std::string& file, const std::string& path, int& line,
                       int& column) {
  static const std::regex quoted(R"re("([^"]+)"|'([^']+)')re");
  std::string text;
  for (std::sregex_iterator it(message.begin(), message.end(), quoted), end; it != end; ++it) {
    const std::string value = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    // The quoted file name says where to look, not what to look for.
    if (value == file) continue;
    // The file is read only once a value needs searching, then kept for the other quoted values.
    if (text.empty()) text = ReadText(path);
    // The surrounding characters make it a whole value: 12 does not match inside "123".
    for (const std::string& form : {"=\"" + value + "\"", "='" + value + "'", ">" + value + "<"}) {
      const size_t at = text.find(form);
      if (at == std::string::npos) continue;
      // Skips to the value itself: one character past '>', two past the equals sign and quote.
      // With ="9999" found at offset 10, the position is that of offset 12.
      line = LineOfOffset(text, at + (form[0] == '>' ? 1 : 2), column);
      return true;
    }
  }
  return false;
}

// Fills in line and column from the most exact source the message offers: a position the parser
// printed, an element named by index and parent, or a quoted value. The parser's position needs no
// file name, so it is tried before the test for an empty file.
void Locate(CheckLine& l, const std::string& folder) {
  static const std::regex parserAt(R"(Line (\d+), position (\d+)\.)");
  static const std::regex indexed(R"(<(\w+)> (\d+) in <(\w+)> in )");
  std::smatch m;
  if (std::regex_search(l.message, m, parserAt)) {
    l.line = std::stoi(m[1]);
    l.column = std::stoi(m[2]);
  } else if (l.file.empty()) {
    return;
  } else if (std::regex_search(l.message, m, indexed)) {
    // The captures are the element, its index and its parent: "<vertex> 3 in <vertices> in " looks
    // up the fourth vertex under the first vertices element.
    LocateElement(folder + "/" + l.file, m[1], std::stoi(m[2]), m[3], l.line, l.column);
  } else {
    LocateQuotedValue(l.message, l.file, folder + "/" + l.file, l.line, l.column);
  }
}

// A summary value as JSON: whole numbers bare, everything else a string.
std::string JsonValue(const std::string& v) {
  // At most nine digits go out bare, which fits a 32-bit integer. Signs, decimals and longer
  // numbers become strings: "1200" stays 1200, "0.5" becomes a quoted "0.5".
  const bool number = !v.empty() && v.size() < 10 &&
                      std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  return number ? v : eng::JsonQuote(v);
}

const char* LevelName(CheckLevel level) {
  switch (level) {
    case CheckLevel::Error: return "error";
    case CheckLevel::Warning: return "warning";
    default: return "info";
  }
}

}  // namespace

// Removes only colour tags and keeps the text between them: "<color=red>Bad</color> <b>" becomes
// "Bad <b>". An opening tag without its '>' is copied as ordinary text.
std::string StripColorTags(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 7, "<color=") == 0) {
      const size_t end = text.find('>', i);
      if (end != std::string::npos) {
        i = end + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::vector<CheckLine> ReadCheckLines(const std::string& logText, const std::string& folder) {
  const std::vector<std::string> files = FilesOf(folder);
  std::vector<CheckLine> lines;
  std::istringstream in(logText);
  // The whole line has to be one coloured message. The middle part is greedy, so colour tags
  // inside the message stay in it.
  static const std::regex tagged(R"(^-<color=(\w+)>([\s\S]*)</color>$)");
  for (std::string raw; std::getline(in, raw);) {
    CheckLine l;
    std::smatch m;
    if (std::regex_match(raw, m, tagged)) {
      l.color = m[1];
      l.message = m[2];
    } else {
      // Uncoloured lines lose only their leading dash; lines without one are taken whole.
      l.message = raw.rfind('-', 0) == 0 ? raw.substr(1) : raw;
    }
    l.level = l.color == "red" ? CheckLevel::Error : l.color == "orange" ? CheckLevel::Warning : CheckLevel::Info;
    // Lines count as the same when both colour and message match, wherever they stand in the log.
    // The first one keeps its place and counts the repeats, so the file search and lookup run once
    // per distinct line.
    auto same = std::find_if(lines.begin(), lines.end(),
                             [&](const CheckLine& o) { return o.color == l.color && o.message == l.message; });
    if (same != lines.end()) {
      ++same->repeats;
      continue;
    }
    l.file = FileNamedIn(l.message, files);
    Locate(l, folder);
    lines.push_back(std::move(l));
  }
  return lines;
}

// Builds for example "ERROR body.dae:12:5: Wrong type (3 times)" in the plain format. The column
// appears only after a line number, and the repeat count only from two on.
std::string FormatCheckLine(const CheckLine& l, CheckFormat format) {
  std::string s;
  if (format == CheckFormat::Plain)
    s = l.level == CheckLevel::Error ? "ERROR " : l.level == CheckLevel::Warning ? "WARN " : "INFO ";
  if (!l.file.empty()) {
    s += l.file;
    if (l.line > 0) s += ":" + std::to_string(l.line) + (l.column > 0 ? ":" + std::to_string(l.column) : "");
    s += ": ";
  }
  // Only the tagged format keeps the colour, putting back the tag that ReadCheckLines took off.
  if (format == CheckFormat::Tagged && !l.color.empty())
    s += "<color=" + l.color + ">" + l.message + "</color>";
  else
    s += l.message;
  if (l.repeats > 1) s += " (" + std::to_string(l.repeats) + " times)";
  return s;
}

// The text formats print one item per line, the log lines before the summary. JSON is put together
// by hand, with messages, file names and keys passed through JsonQuote for escaping.
std::string FormatCheckReport(const std::vector<CheckLine>& lines, const CheckSummary& summary, CheckFormat format) {
  std::string out;
  if (format != CheckFormat::Json) {
    for (const CheckLine& l : lines) out += FormatCheckLine(l, format) + "\n";
    for (const auto& [key, value] : summary) out += key + ": " + value + "\n";
    return out;
  }
  out = "{\n  \"lines\": [";
  for (size_t i = 0; i < lines.size(); ++i) {
    const CheckLine& l = lines[i];
    // The separator goes in front of every item but the first, so no comma trails the last one.
    out += std::string(i ? ",\n" : "\n") + "    {\"level\": \"" + LevelName(l.level) + "\", \"file\": " +
           (l.file.empty() ? "null" : eng::JsonQuote(l.file)) + ", \"line\": " +
           (l.line > 0 ? std::to_string(l.line) : "null") + ", \"column\": " +
           (l.column > 0 ? std::to_string(l.column) : "null") + ", \"message\": " + eng::JsonQuote(l.message) +
           ", \"repeats\": " + std::to_string(l.repeats) + "}";
  }
  // An empty list closes on the line where it opened, as "[],"; otherwise the bracket gets a line
  // of its own.
  out += lines.empty() ? "],\n" : "\n  ],\n";
  out += "  \"summary\": {";
  for (size_t i = 0; i < summary.size(); ++i)
    out += std::string(i ? ",\n" : "\n") + "    " + eng::JsonQuote(summary[i].first) + ": " + JsonValue(summary[i].second);
  out += summary.empty() ? "}\n}\n" : "\n  }\n}\n";
  return out;
}
