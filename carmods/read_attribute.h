// Attribute reading shared by the frame and section readers: a number is readable when it parses with
// "." as decimal point and is finite.
#pragma once

#include <cmath>
#include <cstdio>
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

// Where a rejected number stands: the element, its index among its siblings, its parent and the file.
struct ElementAt {
  const char* element;
  int index;
  const char* parent;
  const std::string& file;
};

// A default as authors write it: 200000, not 2e+05.
inline std::string FormatDefault(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// A number the solver cannot take (it would blow the frame up): the red line naming the file, the
// element's index, the attribute and the value; the caller keeps the default.
inline std::string OutOfRangeMessage(const char* attribute, const char* value, const ElementAt& at,
                                     const char* range, float fallback) {
  return std::string("Error in '") + attribute + "' = " + Quoted(value) + " in <" + at.element + "> " +
         std::to_string(at.index) + " in <" + at.parent + "> in " + at.file + ": allowed " + range + ", default " +
         FormatDefault(fallback) + " used";
}

}  // namespace carmods

// Safe ranges of the frame numbers (docs/writing-mods.md has the reasoning):
// - damper: the solver moves both ends by Damper * 0.0001 of their relative velocity along the spring,
//   each step, unweighted by mass; above 10000 that factor passes 1 and the step amplifies velocity.
// - spring: a stiffness below 0 pushes the ends apart harder the more they stretch.
// - start_scale: 0 or below collapses the spring to a point (or turns it inside out).
// - vertex positions: a car frame is metres across; beyond 1000 m the floats lose the centimetres.
namespace carmods::limits {
constexpr float kMaxDamper = 10000;
constexpr float kMaxStartScale = 10;
constexpr float kMaxCoordinate = 1000;
}  // namespace carmods::limits
