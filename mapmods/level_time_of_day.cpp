/*
 * Turns the timeOfDay element of level.xml into a LevelTimeOfDay. ReadLevelTimeOfDay reads the
 * section's own attributes and then hands each transition child to ReadTransition; both go through
 * a Reader bound to one element. A Reader writes to its target only after a value has passed its
 * checks, so the defaults set in the structs survive bad input, and every rejected value adds one
 * line to the shared warnings list.
 */
#include "mapmods/level_time_of_day.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

class Reader {
 public:
  Reader(eng::XmlNode node, std::vector<std::string>& warnings) : node_(node), warnings_(warnings) {}

  void Float(const char* name, float& out, float lo, float hi) {
    const pugi::xml_attribute a = node_.attribute(name);
    if (!a) return;
    char* end = nullptr;
    const float v = std::strtof(a.value(), &end);
    // Rejects empty text, trailing characters as in 12h, infinities and NaN as well as values
    // outside the range.
    if (end == a.value() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
      Warn(name, a.value());
      return;
    }
    out = v;
  }
  void Colour(const char* name, eng::Color& out) {
    const pugi::xml_attribute a = node_.attribute(name);
    if (!a) return;
    std::istringstream in(a.value());
    // Alpha starts at 1, so three numbers give an opaque colour.
    float c[4] = {0, 0, 0, 1};
    int n = 0;
    while (n < 4 && in >> c[n]) ++n;
    in >> std::ws;
    // Reaching the end of the text shows that nothing follows the last number: "1 0.6 0.4" passes
    // with n = 3, while a fifth number leaves eof false.
    bool ok = (n == 3 || n == 4) && in.eof();
    for (float v : c) ok = ok && std::isfinite(v) && v >= 0 && v <= 16;
    if (!ok) {
      Warn(name, a.value());
      return;
    }
    out = eng::Color(c[0], c[1], c[2], c[3]);
  }
  void Bool(const char* name, bool& out) {
    const pugi::xml_attribute a = node_.attribute(name);
    if (!a) return;
    const std::string v = a.value();
    if (v == "1" || v == "true") out = true;
    else if (v == "0" || v == "false") out = false;
    else Warn(name, a.value());
  }

 private:
  void Warn(const char* name, const char* value) {
    warnings_.push_back(std::string("level.xml: ") + node_.name() + " " + name + "=\"" + value +
                        "\" is not valid; the default is kept");
  }
  eng::XmlNode node_;
  std::vector<std::string>& warnings_;
};

TimeOfDayTransition ReadTransition(eng::XmlNode n, std::vector<std::string>& warnings) {
  TimeOfDayTransition t;
  t.name = n.attribute("name").value();
  Reader r(n, warnings);
  r.Bool("enabled", t.enabled);
  r.Float("startHour", t.startHour, 0, 24);
  r.Float("durationInHours", t.durationInHours, 0, 24);
  EnvironmentState& s = t.target;
  r.Colour("ambientLight", s.ambientLight);
  r.Float("skyboxBlendValue", s.skyboxBlendValue, 0, 1);
  r.Colour("skyboxTintColor", s.skyboxTintColor);
  r.Colour("fogColor", s.fogColor);
  r.Float("fogDensity", s.fogDensity, 0, 1);
  r.Colour("sunColor", s.sunColor);
  r.Float("sunIntensity", s.sunIntensity, 0, 8);
  r.Colour("sunTintColor", s.sunTintColor);
  r.Colour("moonTintColor", s.moonTintColor);
  r.Colour("auxColor1", s.auxColor1);
  r.Colour("auxColor2", s.auxColor2);
  return t;
}

}  // namespace

LevelTimeOfDay ReadLevelTimeOfDay(eng::XmlNode root, std::vector<std::string>& warnings) {
  LevelTimeOfDay out;
  const eng::XmlNode section = root ? root.child("timeOfDay") : eng::XmlNode();
  if (!section) return out;
  out.present = true;
  Reader r(section, warnings);
  r.Float("startHour", out.startHour, 0, 24);
  // Hour 24 passes the range check but is the same moment as 0, so it is stored as 0.
  if (out.startHour >= 24) out.startHour = 0;
  r.Float("dayCycleInMinutes", out.dayCycleInMinutes, 0.001f, 1e6f);
  float initial = 0;
  r.Float("initialState", initial, 0, 1e6f);
  // Read as a float and cut to a whole index: 2.7 becomes 2.
  out.initialStateIndex = static_cast<int>(initial);
  for (eng::XmlNode n = section.child("transition"); n; n = n.next_sibling("transition"))
    out.transitions.push_back(ReadTransition(n, warnings));
  return out;
}
