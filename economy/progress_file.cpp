/*
 * Converts a progress record to text and back, with a value's line number as its only label. The
 * writers and ParseProgress must therefore keep the same order. Parsing works on a local record
 * and copies it out at the end, so a refused line count leaves the caller's record alone.
 */
#include "economy/progress_file.h"

#include <cmath>
#include <sstream>
#include <strings.h>
#include <vector>

#include "engine/core/number_parse.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    // Files with CRLF line ends would otherwise leave a carriage return on every value.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

void Float(const std::string& s, float& out, int& bad) {
  // Parsed into a local first, so a failed or non-finite value leaves the field's default in
  // place.
  float v;
  if (eng::ParseFloat(s, v) && std::isfinite(v))
    out = v;
  else
    ++bad;
}

void Int(const std::string& s, int& out, int& bad) {
  if (!eng::ParseInt(s, out)) ++bad;
}

}  // namespace

std::string FormatNewGameProgress() {
  const ProgressRecord r;
  std::string s;
  // The first nine lines of both formats; ParseProgress reads them through its head array in this
  // order.
  for (float v : {r.posx, r.posy, r.posz, r.rotx, r.roty, r.rotz, r.bnz, r.hp, r.money}) s += eng::FormatFloat(v) + "\n";
  return s;
}

std::string FormatProgress(const ProgressRecord& r) {
  std::string s;
  for (float v : {r.posx, r.posy, r.posz, r.rotx, r.roty, r.rotz, r.bnz, r.hp, r.money}) s += eng::FormatFloat(v) + "\n";
  s += r.EstZakaz ? "True\n" : "False\n";
  for (int v : {r.zakaz_st_punkt, r.zakaz_st_okno, r.zakaz_fn_punkt, r.zakaz_fn_okno}) s += std::to_string(v) + "\n";
  s += eng::FormatFloat(r.zakaz_distan) + "\n";
  // The cast gives the braced list a single type, which the loop needs.
  for (int v : {r.zakaz_type, static_cast<int>(r.zakaz_damage), r.zakaz_ves, r.zakaz_cost}) s += std::to_string(v) + "\n";
  return s;
}

int CountProgressLines(const std::string& text) { return static_cast<int>(Lines(text).size()); }

bool ParseProgress(const std::string& text, ProgressRecord& out, int* unreadable) {
  const std::vector<std::string> l = Lines(text);
  // Blank lines count as well, so one stray empty line in the middle makes the file unacceptable.
  if (l.size() != kProgressNewGameLines && l.size() != kProgressSavedLines) return false;
  const ProgressRecord defaults;
  ProgressRecord r;
  // This count covers the first nine values too, so in a 19-line file an unreadable position also
  // drops the order.
  int bad = 0;
  float* head[] = {&r.posx, &r.posy, &r.posz, &r.rotx, &r.roty, &r.rotz, &r.bnz, &r.hp, &r.money};
  const float* fallback[] = {&defaults.posx, &defaults.posy, &defaults.posz, &defaults.rotx, &defaults.roty,
                             &defaults.rotz, &defaults.bnz, &defaults.hp, &defaults.money};
  for (int i = 0; i < kProgressNewGameLines; ++i) {
    *head[i] = *fallback[i];
    Float(l[i], *head[i], bad);
  }
  // Order fields start from zero: a 9-line file has no order.
  r = ProgressRecord{r.posx, r.posy, r.posz, r.rotx, r.roty, r.rotz, r.bnz, r.hp, r.money, false};
  if (l.size() == kProgressSavedLines) {
    r.EstZakaz = strcasecmp(l[9].c_str(), "true") == 0;
    // Case is ignored, but anything other than the two words counts as unreadable instead of
    // passing for "no order".
    if (!r.EstZakaz && strcasecmp(l[9].c_str(), "false") != 0) ++bad;
    Int(l[10], r.zakaz_st_punkt, bad);
    Int(l[11], r.zakaz_st_okno, bad);
    Int(l[12], r.zakaz_fn_punkt, bad);
    Int(l[13], r.zakaz_fn_okno, bad);
    Float(l[14], r.zakaz_distan, bad);
    Int(l[15], r.zakaz_type, bad);
    int damage = 0;
    Int(l[16], damage, bad);
    // Checked before narrowing, which would turn 40000 into another number; such a value counts as
    // unreadable and becomes 0.
    if (damage < INT16_MIN || damage > INT16_MAX) ++bad, damage = 0;
    r.zakaz_damage = static_cast<int16_t>(damage);
    Int(l[17], r.zakaz_ves, bad);
    Int(l[18], r.zakaz_cost, bad);
    // An order whose values do not read is not restored.
    if (bad) r.EstZakaz = false;
  }
  // A file with unreadable values still succeeds; the caller learns of them only through the
  // optional count.
  out = r;
  if (unreadable) *unreadable = bad;
  return true;
}
