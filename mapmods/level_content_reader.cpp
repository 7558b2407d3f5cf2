// Reader of "level.xml". Sections are read in a fixed order (waypoints, player triggers, lights,
// rules, speed zones, spawner) because later sections name ids of earlier ones; each section's own
// problems stay inside it. Waypoints are read in two passes so that successors may be named before
// they are defined.
#include <cmath>
#include <sstream>
#include <unordered_map>

#include "engine/core/number_parse.h"
#include "mapmods/level_content.h"
#include "mapmods/level_economy_reader.h"
#include "mapmods/level_read.h"
#include "mapmods/map_parameters.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"

namespace mapmods {

namespace {

using namespace levelread;

constexpr int kMaxBotsPerGroup = 100;

// ---- sections ----

void ReadWaypoints(eng::XmlNode root, LevelContent& c, IdIndex& index) {
  eng::XmlNode list = eng::GetChildByName(root, "waypoints");
  if (!list) return;
  // Nodes of the accepted waypoints only. kept[i] belongs to c.waypoints[i], which holds because
  // the vector is empty on entry and both grow together.
  std::vector<eng::XmlNode> kept;
  for (eng::XmlNode e : eng::GetChildsByName(list, "waypoint")) {
    LevelWaypoint w;
    if (!ReadId(e, "waypoint", index, c, w.id)) continue;
    ElementLog log(c, "waypoint", w.id);
    if (!ReadPosition(e, w.position, log)) {
      // Marks the id as defined but unusable, which lets ReadRules tell it from an id that was
      // never defined.
      index[w.id] = kBroken;
      continue;
    }
    Optional(e, "heading", w.heading, log);
    // Must follow the read of the heading. A waypoint without that attribute gets the rotation for
    // 0, which faces (0, 0, -1) in engine axes.
    w.rotation = HeadingRotation(w.heading);
    Optional(e, "maxspeed", w.maxspeed, log, 0, 1e6f);
    if (const char* tag = AttributeText(e, "tag")) {
      const std::string t = tag;
      if (t == "Point" || t == "Point1" || t == "Point2")
        w.tag = t;
      else
        log.Red("Wrong tag '" + t + "' in " + log.Where());
    }
    // The size before the push is the index the waypoint is about to get, so this line must stay
    // ahead of push_back.
    index[w.id] = static_cast<int>(c.waypoints.size());
    c.waypoints.push_back(w);
    kept.push_back(e);
  }
  // By now each accepted id has its index, so a loop such as A to B to A resolves whichever of the
  // two comes first in the file.
  for (size_t i = 0; i < kept.size(); ++i) {
    LevelWaypoint& w = c.waypoints[i];
    ElementLog log(c, "waypoint", w.id);
    w.nextL = Ref(kept[i], "nextL", index, "waypoint", log);
    w.nextP = Ref(kept[i], "nextP", index, "waypoint", log);
    w.nextR = Ref(kept[i], "nextR", index, "waypoint", log);
  }
}

void ReadPlayerTriggers(eng::XmlNode root, LevelContent& c, IdIndex& index) {
  eng::XmlNode list = eng::GetChildByName(root, "player_triggers");
  if (!list) return;
  for (eng::XmlNode e : eng::GetChildsByName(list, "player_trigger")) {
    LevelZone z;
    if (!ReadZone(e, "player_trigger", index, c, z)) {
      // An id that is already in the index keeps its entry: a faulty second element must not turn
      // the first, valid trigger into a broken one. An element without an id has nothing to mark.
      if (!z.id.empty() && !index.count(z.id)) index[z.id] = kBroken;
      continue;
    }
    index[z.id] = static_cast<int>(c.playerTriggers.size());
    c.playerTriggers.push_back(z);
  }
}

void ReadSpeedZones(eng::XmlNode root, LevelContent& c) {
  eng::XmlNode list = eng::GetChildByName(root, "speed_zones");
  if (!list) return;
  // Lives only for this section. Nothing refers to a speed zone by id later, so a rejected zone
  // needs no kBroken mark.
  IdIndex index;
  for (eng::XmlNode e : eng::GetChildsByName(list, "speed_zone")) {
    LevelZone z;
    if (!ReadZone(e, "speed_zone", index, c, z)) continue;
    ElementLog log(c, "speed_zone", z.id);
    Optional(e, "inspeed", z.inspeed, log, 0, 1e6f);
    Optional(e, "outspeed", z.outspeed, log, 0, 1e6f);
    index[z.id] = static_cast<int>(c.speedZones.size());
    c.speedZones.push_back(z);
  }
}

void ReadStreetLamps(eng::XmlNode root, LevelContent& c) {
  eng::XmlNode list = eng::GetChildByName(root, "street_lamps");
  if (!list) return;
  if (const char* m = AttributeText(list, "material")) c.streetLamps.material = m;
  for (eng::XmlNode e : eng::GetChildsByName(list, "street_lamp")) {
    eng::Vec3 p;
    // Lamps have no id and stand alone: one with a bad position is skipped, and the material stays
    // set even if no head is kept.
    if (ReadPosition(e, p, ElementLog(c, "street_lamp", ""))) c.streetLamps.heads.push_back(p);
  }
}

// Matches lower-case names exactly and leaves `out` untouched for any other text, on which
// ReadLights drops the lamp.
bool ParseColor(const std::string& s, eng::Color& out) {
  if (s == "red") out = eng::Color(1, 0.1f, 0.05f, 1);
  else if (s == "yellow") out = eng::Color(1, 0.75f, 0.05f, 1);
  else if (s == "green") out = eng::Color(0.1f, 1, 0.3f, 1);
  else return false;
  return true;
}

void ReadLights(eng::XmlNode root, LevelContent& c, const IdIndex& waypoints) {
  eng::XmlNode list = eng::GetChildByName(root, "traffic_lights");
  if (!list) return;
  IdIndex index;
  for (eng::XmlNode e : eng::GetChildsByName(list, "traffic_light")) {
    LevelTrafficLight l;
    if (!ReadId(e, "traffic_light", index, c, l.id)) continue;
    ElementLog log(c, "traffic_light", l.id);
    // Works on copies, so that the four times are accepted or rejected together and the light
    // never mixes a checked value with an unchecked one.
    float t[4] = {l.t1, l.t2, l.t3, l.t4};
    const char* names[4] = {"t1", "t2", "t3", "t4"};
    for (int i = 0; i < 4; ++i) Optional(e, names[i], t[i], log, 0, 1e6f);
    // The test covers defaults as well as given values. With only t1="10" the ends are 10, 16, 31,
    // 32 and pass; with only t2="10" they are 15, 10, 31, 32, so the given value is discarded too.
    if (t[0] > 0 && t[0] < t[1] && t[1] < t[2] && t[2] < t[3]) {
      l.t1 = t[0], l.t2 = t[1], l.t3 = t[2], l.t4 = t[3];
    } else {
      log.Red("Phase ends not increasing in " + log.Where() + ": the defaults 15, 16, 31, 32 are used");
    }
    l.pnt1 = RefList(e, "pnt1", waypoints, "waypoint", log);
    l.pnt2 = RefList(e, "pnt2", waypoints, "waypoint", log);
    for (eng::XmlNode le : eng::GetChildsByName(e, "lamp")) {
      LevelLamp lamp;
      ElementLog lampLog(c, "lamp", l.id);
      float group = 0;
      if (!Required(le, "group", group, lampLog) || !ReadPosition(le, lamp.position, lampLog)) continue;
      // The group was read as a float, so comparing with whole numbers turns away 2.5 as well as 0
      // and 5 before the cast could truncate them.
      if (group != 1 && group != 2 && group != 3 && group != 4) {
        lampLog.NotFoundOrError("group");
        continue;
      }
      lamp.group = static_cast<int>(group);
      const char* color = AttributeText(le, "color");
      // The colour is required although LevelLamp has a default, so a lamp without one is dropped
      // rather than shown red. The light itself stays, even with no lamps left.
      if (!color || !ParseColor(color, lamp.color)) {
        lampLog.NotFoundOrError("color");
        continue;
      }
      l.lamps.push_back(lamp);
    }
    index[l.id] = static_cast<int>(c.lights.size());
    c.lights.push_back(l);
  }
}

// Ties an element name to its rule kind. A new kind needs a row in the table below and a case in
// the switch of ReadRules.
struct RuleElement {
  const char* name;
  RuleKind kind;
};
constexpr RuleElement kRuleElements[] = {
    {"bot_ifzanyat", RuleKind::IfZanyat},           {"bot_check_player_trigger", RuleKind::CheckPlayerTrigger},
    {"bot_turnright1x1", RuleKind::TurnRight1x1},   {"bot_turnleft1x1", RuleKind::TurnLeft1x1},
    {"bot_turnleft", RuleKind::TurnLeft},           {"bot_turn_ustup_1x1", RuleKind::TurnUstup1x1},
};

void ReadRules(eng::XmlNode root, LevelContent& c, const IdIndex& waypoints, const IdIndex& triggers) {
  eng::XmlNode list = eng::GetChildByName(root, "rules");
  if (!list) return;
  for (eng::XmlNode e = list.first_child(); e; e = e.next_sibling()) {
    // The loop walks all children in order to report unknown rules, so comments and text between
    // the elements have to be passed over here.
    if (e.type() != pugi::node_element) continue;
    const RuleElement* kind = nullptr;
    for (const RuleElement& r : kRuleElements)
      if (std::string(e.name()) == r.name) kind = &r;
    const char* wp = AttributeText(e, "waypoint");
    // Rules have no id of their own, so the waypoint attribute stands in for it in messages. It
    // may be absent, hence the fallback to an empty string.
    ElementLog log(c, e.name(), wp ? wp : "");
    if (!kind) {
      log.Red(std::string("Unknown rule <") + e.name() + "> in <rules> in level.xml");
      continue;
    }
    LevelRule r;
    r.kind = kind->kind;
    if (!wp || !*wp) {
      log.NotFoundOrError("waypoint");
      continue;
    }
    auto it = waypoints.find(wp);
    // A waypoint that was defined but rejected takes its rules with it without another message,
    // which keeps to one red line per problem. Only an id that was never defined is reported
    // below.
    if (it != waypoints.end() && it->second == kBroken) continue;
    if (it == waypoints.end()) {
      log.Red(std::string("Rule <") + e.name() + "> on unknown waypoint '" + wp + "' in level.xml");
      continue;
    }
    r.waypoint = it->second;
    auto ref = [&](const char* attr) { return Ref(e, attr, waypoints, "waypoint", log); };
    // Resolves against the other index: the result is a position in c.playerTriggers, while `ref`
    // gives one in c.waypoints.
    auto trigger = [&](const char* attr) { return Ref(e, attr, triggers, "player_trigger", log); };
    switch (r.kind) {
      case RuleKind::IfZanyat:
        r.ifzanyatstop = RefList(e, "ifzanyatstop", waypoints, "waypoint", log);
        break;
      case RuleKind::CheckPlayerTrigger:
        r.player_trigger = trigger("player_trigger");
        break;
      case RuleKind::TurnRight1x1:
        r.vstr_end = ref("vstr_end");
        r.vstr_start = ref("vstr_start");
        r.player_trigger = trigger("player_trigger");
        break;
      case RuleKind::TurnLeft1x1:
        r.vstr_end = ref("vstr_end");
        r.vstr_start = ref("vstr_start");
        r.vstr_turn = ref("vstr_turn");
        OptionalFlag(e, "checkvstrturn", r.checkvstrturn);
        r.player_trigger = trigger("player_trigger");
        break;
      case RuleKind::TurnLeft:
        r.vstr_end = ref("vstr_left_end");
        r.vstr_start = ref("vstr_left_start");
        r.vstr_right_end = ref("vstr_right_end");
        r.vstr_right_start = ref("vstr_right_start");
        r.vstr_turn = ref("vstr_turn");
        OptionalFlag(e, "checkright", r.checkright);
        OptionalFlag(e, "checkvstrturn", r.checkvstrturn);
        r.player_trigger = trigger("player_trigger");
        break;
      case RuleKind::TurnUstup1x1:
        r.ifzanyatstop = RefList(e, "ifzanyatstop", waypoints, "waypoint", log);
        r.left_player_trigger = trigger("left_player_trigger");
        r.right_player_trigger = trigger("right_player_trigger");
        break;
    }
    c.rules.push_back(r);
  }
}

void ReadSpawner(eng::XmlNode root, LevelContent& c) {
  eng::XmlNode e = eng::GetChildByName(root, "bot_spawner");
  if (!e) return;
  LevelSpawner& s = c.spawner;
  // Set as soon as the element exists, whatever its attributes hold, so the checker can still
  // report a spawner without templates or spawn points.
  s.present = true;
  ElementLog log(c, "bot_spawner", "");
  OptionalInt(e, "numb", s.numb, log, 0, kMaxBotsPerGroup);
  Optional(e, "distmin", s.distmin, log, 0, 1e5f);
  Optional(e, "distmax", s.distmax, log, 0, 1e5f);
  // The pair is tested after defaults are filled in and is replaced as a whole. With distmin="120"
  // and no distmax, 100 <= 120 holds and both go back to 50 and 100; equal distances are rejected
  // too.
  if (s.distmax <= s.distmin) {
    log.Red("'distmax' not above 'distmin' in " + log.Where() + ": 50 and 100 are used");
    s.distmin = 50, s.distmax = 100;
  }
  if (const char* sound = AttributeText(e, "engine_sound")) s.engineSound = sound;
  for (eng::XmlNode te : eng::GetChildsByName(e, "bot_template")) {
    LevelBotTemplate t;
    const char* model = AttributeText(te, "model");
    ElementLog tlog(c, "bot_template", model ? model : "");
    if (!model || !*model) {
      tlog.NotFoundOrError("model");
      continue;
    }
    t.model = model;
    OptionalInt(te, "weight", t.weight, tlog, 0, 1000000);
    s.templates.push_back(t);
  }
}

}  // namespace

// For example, 3 east, 5 north and 2 up becomes (-3, 2, -5). Lengths are kept but the handedness
// flips, so no rotation can replace this mapping.
eng::Vec3 MapToEngine(const eng::Vec3& p) { return {-p.x, p.z, -p.y}; }

// Sine goes to x and cosine to y because the angle starts at north and grows towards east. A
// heading of 90 gives (1, 0, 0) on the map and (-1, 0, 0) in engine axes. The direction is always
// level, and angles beyond 360 simply wrap.
eng::Quat HeadingRotation(float headingDeg) {
  const float h = glm::radians(headingDeg);
  return eng::LookRotation(MapToEngine({std::sin(h), std::cos(h), 0}), eng::kUp);
}

LevelContent ReadLevelContent(eng::XmlNode root) {
  LevelContent c;
  c.present = static_cast<bool>(root);
  if (!root) return c;
  // The only indexes handed from section to section. ReadLights needs the first and ReadRules
  // both, so the two reads that fill them must run before those; the calls after ReadRules take no
  // index.
  IdIndex waypoints, triggers;
  ReadWaypoints(root, c, waypoints);
  ReadPlayerTriggers(root, c, triggers);
  ReadLights(root, c, waypoints);
  ReadRules(root, c, waypoints, triggers);
  ReadSpeedZones(root, c);
  ReadSpawner(root, c);
  ReadEconomySections(root, c);
  ReadStreetLamps(root, c);
  return c;
}

LevelContent LoadLevelContent(FolderPath& folder) {
  if (!folder.IsFileExists(kLevelContentFile)) return {};
  std::unique_ptr<eng::XmlDocument> doc = folder.LoadXmlDocument(kLevelContentFile);
  if (!doc || !doc->DocumentElement()) {
    ModLog::Red("File level.xml not loaded from " + folder.Info() + "!");
    LevelContent c;
    // This message goes straight to ModLog and not through an ElementLog on the content, so the
    // count is set by hand. `present` stays false as for a missing file, and redLines tells the
    // two cases apart.
    c.redLines = 1;
    return c;
  }
  // The nodes belong to `doc`, which is destroyed on return. The content may outlive it because it
  // holds its own strings and numbers and no node.
  return ReadLevelContent(doc->DocumentElement());
}

}  // namespace mapmods
