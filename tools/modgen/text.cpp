/*
 * Turns numbers into the shortest fixed-point text that keeps the requested precision, singly or
 * as space-separated lists.
 */
#include "tools/modgen/text.h"

#include <charconv>
#include <cmath>

namespace modgen {

std::string Num(double v, int decimals) {
  // NaN and infinities become 0, since to_chars would write them as words.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  // Only zeros after a point may go: "2.5000" becomes "2.5", but "100" must stay whole.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.00001 at 4 decimals is "-0.0000" before stripping and "-0" here.
  if (s == "-0") s = "0";
  return s;
}

std::string Int(long long v) { return std::to_string(v); }

std::string JoinNums(const std::vector<double>& values, int decimals) {
  std::string out;
  out.reserve(values.size() * 8);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ' ';
    out += Num(values[i], decimals);
  }
  return out;
}

std::string JoinInts(const std::vector<int>& values) {
  std::string out;
  out.reserve(values.size() * 5);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ' ';
    out += std::to_string(values[i]);
  }
  return out;
}

}  // namespace modgen
