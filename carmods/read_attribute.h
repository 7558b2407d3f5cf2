// Attribute reading shared by the frame and section readers: a number is readable when it parses with
// "." as decimal point and is finite.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/number_parse.h"
#include "engine/io/xml.h"

namespace carmods {

inline bool ReadFloat(const eng::XElement& e, const char* name, float& out) {
  const char* a = e ? e.Attribute(name) : nullptr;
  float v;
  if (!a || !eng::ParseFloat(a, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

inline bool ReadInt(const eng::XElement& e, const char* name, int& out) {
  const char* a = e ? e.Attribute(name) : nullptr;
  int v;
  if (!a || !eng::ParseInt(a, v)) return false;
  out = v;
  return true;
}

inline const char* ReadText(const eng::XElement& e, const char* name) { return e ? e.Attribute(name) : nullptr; }

inline std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace carmods
