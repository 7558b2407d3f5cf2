/*
 * Turns the generator's level records into one XML document. Document builds the tree section by
 * section under a single root and fills each section before it starts the next, so the order of
 * the statements is the order in the file. The sections for points, boxes, lights and rules appear
 * even when their lists are empty, while street lamps and the time of day appear only when asked
 * for.
 */
#include "tools/modgen/level_writer.h"

namespace modgen {

std::string JoinIds(const std::vector<std::string>& ids) {
  std::string out;
  // The space goes in front of an id once there is text, so {"a", "b"} gives "a b" and an empty
  // list gives an empty string.
  for (const std::string& id : ids) out += (out.empty() ? "" : " ") + id;
  return out;
}

namespace {

// Attributes shared by triggers and speed zones; a heading of 0 is left out.
void Box(XmlElement& e, const LevelBox& b) {
  e.Attr("id", b.id).Attr("x", b.x, 2).Attr("y", b.y, 2).Attr("z", b.z, 2);
  e.Attr("size_x", b.sx, 2).Attr("size_y", b.sy, 2).Attr("size_z", b.sz, 2);
  if (b.heading != 0) e.Attr("heading", b.heading, 1);
}

}  // namespace

std::string LevelOut::Document() const {
  XmlElement root("level");
  auto& wps = root.Add("waypoints");
  for (const LevelPoint& p : points) {
    auto& e = wps.Add("waypoint").Attr("id", p.id).Attr("x", p.x, 2).Attr("y", p.y, 2).Attr("heading", p.heading, 1);
    // The default tag "Point" is not written, and neither are empty links to next waypoints.
    if (p.tag != "Point") e.Attr("tag", p.tag);
    e.Attr("maxspeed", p.maxspeed, 1);
    if (!p.nextL.empty()) e.Attr("nextL", p.nextL);
    if (!p.nextP.empty()) e.Attr("nextP", p.nextP);
    if (!p.nextR.empty()) e.Attr("nextR", p.nextR);
  }
  auto& trs = root.Add("player_triggers");
  for (const LevelBox& b : triggers) Box(trs.Add("player_trigger"), b);
  auto& lts = root.Add("traffic_lights");
  for (const LevelLightOut& l : lights) {
    auto& e = lts.Add("traffic_light").Attr("id", l.id).Attr("pnt1", JoinIds(l.pnt1)).Attr("pnt2", JoinIds(l.pnt2));
    for (const LevelLampOut& lamp : l.lamps)
      e.Add("lamp").AttrInt("group", lamp.group).Attr("x", lamp.x, 2).Attr("y", lamp.y, 2).Attr("z", lamp.z, 2).Attr(
          "color", lamp.color);
  }
  auto& rs = root.Add("rules");
  for (const LevelRuleOut& r : rules) {
    auto& e = rs.Add(r.element).Attr("waypoint", r.waypoint);
    // Attributes follow in the order the record lists them, after the waypoint.
    for (const auto& [k, v] : r.attrs) e.Attr(k, v);
  }
  auto& zs = root.Add("speed_zones");
  for (const LevelBox& b : speedZones) {
    auto& e = zs.Add("speed_zone");
    // Box writes the common attributes first; the two speeds exist only on zones, so they are
    // added here.
    Box(e, b);
    e.Attr("inspeed", b.inspeed, 1).Attr("outspeed", b.outspeed, 1);
  }
  auto& sp = root.Add("bot_spawner").AttrInt("numb", numb).Attr("distmin", distmin, 1).Attr("distmax", distmax, 1);
  if (!engineSound.empty()) sp.Attr("engine_sound", engineSound);
  for (const BotBody& b : bots) sp.Add("bot_template").Attr("model", b.file).AttrInt("weight", b.weight);
  // The economy adds its own elements straight to the root, between the bot spawner and the street
  // lamps.
  economy.AddTo(root);
  if (!streetLamps.empty()) {
    auto& ls = root.Add("street_lamps").Attr("material", streetLampMaterial);
    for (const V3& p : streetLamps) ls.Add("street_lamp").Attr("x", p.x, 2).Attr("y", p.y, 2).Attr("z", p.z, 2);
  }
  if (dayCycle) {
    // A 24-minute day from noon: daylight from 6:00, dusk from 17:30, night from 19:30.
    auto& t = root.Add("timeOfDay").Attr("startHour", 12.0, 1).Attr("dayCycleInMinutes", 24.0, 1).AttrInt("initialState", 0);
    // One game hour lasts one real minute here, so from the noon start dusk begins after 5.5
    // minutes and night after 7.5. Each change ends before the next begins: day 6:00 to 8:00, dusk
    // 17:30 to 19:00, night 19:30 to 21:00.
    t.Add("transition").Attr("name", "Day").Attr("startHour", 6.0, 1).Attr("durationInHours", 2.0, 1)
        .Attr("sunIntensity", 1.0, 2).Attr("sunColor", "1 0.96 0.84 1").Attr("ambientLight", "0.3 0.3 0.3 1")
        .Attr("skyboxBlendValue", 0.0, 1).Attr("fogColor", "0.75 0.8 0.88 1").Attr("fogDensity", 0.0015, 4)
        .Attr("sunTintColor", "0.5 0.48 0.42 0.5").Attr("moonTintColor", "0.2 0.2 0.22 0.25");
    t.Add("transition").Attr("name", "Dusk").Attr("startHour", 17.5, 1).Attr("durationInHours", 1.5, 1)
        .Attr("sunIntensity", 0.5, 2).Attr("sunColor", "1 0.55 0.3 1").Attr("ambientLight", "0.18 0.15 0.15 1")
        .Attr("skyboxBlendValue", 0.5, 1).Attr("fogColor", "0.6 0.45 0.4 1").Attr("fogDensity", 0.002, 4)
        .Attr("sunTintColor", "0.6 0.32 0.14 0.5").Attr("moonTintColor", "0.55 0.55 0.6 0.6");
    // The skybox blend ends at 1 here, after 0 by day and 0.5 at dusk. No sunColor is given; the
    // sun's intensity is 0.
    t.Add("transition").Attr("name", "Night").Attr("startHour", 19.5, 1).Attr("durationInHours", 1.5, 1)
        .Attr("sunIntensity", 0.0, 2).Attr("ambientLight", "0.07 0.08 0.13 1").Attr("skyboxBlendValue", 1.0, 1)
        .Attr("fogColor", "0.05 0.06 0.1 1").Attr("fogDensity", 0.004, 4)
        .Attr("sunTintColor", "0.3 0.1 0.05 0").Attr("moonTintColor", "0.85 0.87 0.95 1");
  }
  return root.Document();
}

}  // namespace modgen
