/*
 * Parses and prints numbers through std::from_chars and std::to_chars, which ignore the locale.
 * The four number parsers go through ParseWith, which must consume the whole trimmed text and
 * writes its output only on success.
 */
#include "engine/core/number_parse.h"

#include <charconv>

namespace eng {

namespace {

std::string_view Trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}

// A plus directly before a minus is left in place, so that from_chars rejects text such as +-5.
template <class T>
bool ParseWith(std::string_view s, T& out) {
  s = Trim(s);
  if (s.empty()) return false;
  // from_chars takes no leading '+'; the usual number syntax does.
  if (s.front() == '+' && s.size() > 1 && s[1] != '-') s.remove_prefix(1);
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Rejects trailing text, as in 12abc, and values out of range for T; out then keeps its old
  // value.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

}  // namespace

bool ParseFloat(std::string_view s, float& out) { return ParseWith(s, out); }
bool ParseDouble(std::string_view s, double& out) { return ParseWith(s, out); }
bool ParseInt(std::string_view s, int& out) { return ParseWith(s, out); }
bool ParseLong(std::string_view s, long long& out) { return ParseWith(s, out); }

std::string FormatFloat(float v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string FormatDouble(double v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

}  // namespace eng
