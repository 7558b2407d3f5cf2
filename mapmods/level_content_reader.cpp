// Reader of "level.xml". Sections are read in a fixed order (waypoints, player triggers, lights,
// rules, speed zones, spawner) because later sections name ids of earlier ones; each section's own
// problems stay inside it. Waypoints are read in two passes so that successors may be named before
// they are defined.
#include <cmath>
#include <sstream>
#include <unordered_map>

#include "engine/core/number_parse.h"
#include "mapmods/level_content.h"
#include "mapmods/map_parameters.h"
#include "mods/folder_path.h"
#include "mods/mod_log.h"

namespace mapmods {

namespace {

constexpr int kMaxBotsPerGroup = 100;

// Reports problems of one element, naming it and its id as mod authors see them.
class ElementLog {
 public:
  ElementLog(LevelContent& c, const char* element, const std::string& id) : c_(c), element_(element), id_(id) {}
  std::string Where() const {
    return "<" + element_ + ">" + (id_.empty() ? std::string() : " with id='" + id_ + "'") + " in level.xml";
  }
  void NotFoundOrError(const std::string& attribute) const { Red("Not found or error in '" + attribute + "' in " + Where()); }
  void Red(const std::string& s) const {
    ++c_.redLines;
    ModLog::Red(s);
  }

 private:
  LevelContent& c_;
  std::string element_;
  std::string id_;
};

// A required number: false (reported) when missing or unreadable.
bool Required(eng::XmlNode e, const char* attr, float& out, const ElementLog& log) {
  if (ReadFloatAttribute(e, attr, out)) return true;
  log.NotFoundOrError(attr);
  return false;
}

// An optional number: absent keeps the default silently; present but unreadable, or outside
// [lo, hi], is reported and keeps the default.
void Optional(eng::XmlNode e, const char* attr, float& out, const ElementLog& log, float lo = -1e30f,
              float hi = 1e30f) {
  if (!AttributeText(e, attr)) return;
  float v;
  if (ReadFloatAttribute(e, attr, v) && v >= lo && v <= hi)
    out = v;
  else
    log.NotFoundOrError(attr);
}

void OptionalInt(eng::XmlNode e, const char* attr, int& out, const ElementLog& log, int lo, int hi) {
  const char* t = AttributeText(e, attr);
  if (!t) return;
  int v;
  if (eng::ParseInt(t, v) && v >= lo && v <= hi)
    out = v;
  else
    log.NotFoundOrError(attr);
}

void OptionalFlag(eng::XmlNode e, const char* attr, bool& out) {
  if (const char* t = AttributeText(e, attr)) out = eng::ParseFlagExactTrue(t);
}

std::vector<std::string> SplitIds(const char* text) {
  std::vector<std::string> ids;
  std::istringstream in(text ? text : "");
  for (std::string id; in >> id;) ids.push_back(id);
  return ids;
}

// Id -> index. An element left out for its own broken attribute keeps its id as kBroken, so references
// to it are none without a second red line for the same fault.
using IdIndex = std::unordered_map<std::string, int>;
constexpr int kBroken = -2;

// One id reference; empty or absent is none. An unknown id is reported and is none.
int Ref(eng::XmlNode e, const char* attr, const IdIndex& index, const char* kind, const ElementLog& log) {
  const char* t = AttributeText(e, attr);
  if (!t || !*t) return -1;
  auto it = index.find(t);
  if (it != index.end()) return it->second == kBroken ? -1 : it->second;
  log.Red(std::string("Unknown ") + kind + " '" + t + "' in '" + attr + "' in " + log.Where());
  return -1;
}

std::vector<int> RefList(eng::XmlNode e, const char* attr, const IdIndex& index, const char* kind,
                         const ElementLog& log) {
  std::vector<int> out;
  for (const std::string& id : SplitIds(AttributeText(e, attr))) {
    auto it = index.find(id);
    if (it != index.end()) {
      if (it->second != kBroken) out.push_back(it->second);
    } else
      log.Red(std::string("Unknown ") + kind + " '" + id + "' in '" + attr + "' in " + log.Where());
  }
  return out;
}

// The element's id: false (reported) when missing, empty or taken.
bool ReadId(eng::XmlNode e, const char* element, IdIndex& taken, LevelContent& c, std::string& id) {
  const char* t = AttributeText(e, "id");
  if (!t || !*t) {
    ElementLog(c, element, "").NotFoundOrError("id");
    return false;
  }
  id = t;
  if (taken.count(id)) {
    ElementLog(c, element, id).Red("Duplicate id '" + id + "' in <" + element + "> in level.xml");
    return false;
  }
  return true;
}

bool ReadPosition(eng::XmlNode e, eng::Vec3& out, const ElementLog& log) {
  float x, y, z = 0;
  const bool ok = Required(e, "x", x, log) & Required(e, "y", y, log);
  Optional(e, "z", z, log);
  if (ok) out = MapToEngine({x, y, z});
  return ok;
}

// ---- sections ----

void ReadWaypoints(eng::XmlNode root, LevelContent& c, IdIndex& index) {
  eng::XmlNode list = eng::GetChildByName(root, "waypoints");
  if (!list) return;
  std::vector<eng::XmlNode> kept;
  for (eng::XmlNode e : eng::GetChildsByName(list, "waypoint")) {
    LevelWaypoint w;
    if (!ReadId(e, "waypoint", index, c, w.id)) continue;
    ElementLog log(c, "waypoint", w.id);
    if (!ReadPosition(e, w.position, log)) {
      index[w.id] = kBroken;
      continue;
    }
    Optional(e, "heading", w.heading, log);
    w.rotation = HeadingRotation(w.heading);
    Optional(e, "maxspeed", w.maxspeed, log, 0, 1e6f);
    if (const char* tag = AttributeText(e, "tag")) {
      const std::string t = tag;
      if (t == "Point" || t == "Point1" || t == "Point2")
        w.tag = t;
      else
        log.Red("Wrong tag '" + t + "' in " + log.Where());
    }
    index[w.id] = static_cast<int>(c.waypoints.size());
    c.waypoints.push_back(w);
    kept.push_back(e);
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    LevelWaypoint& w = c.waypoints[i];
    ElementLog log(c, "waypoint", w.id);
    w.nextL = Ref(kept[i], "nextL", index, "waypoint", log);
    w.nextP = Ref(kept[i], "nextP", index, "waypoint", log);
    w.nextR = Ref(kept[i], "nextR", index, "waypoint", log);
  }
}

bool ReadZone(eng::XmlNode e, const char* element, IdIndex& index, LevelContent& c, LevelZone& z) {
  if (!ReadId(e, element, index, c, z.id)) return false;
  ElementLog log(c, element, z.id);
  float sx, sy, sz;
  bool ok = ReadPosition(e, z.center, log);
  ok = Required(e, "size_x", sx, log) & Required(e, "size_y", sy, log) & Required(e, "size_z", sz, log) & ok;
  if (!ok) return false;
  if (sx <= 0 || sy <= 0 || sz <= 0) {
    log.Red("Size not positive in " + log.Where());
    return false;
  }
  z.size = {sx, sz, sy};
  Optional(e, "heading", z.heading, log);
  z.rotation = HeadingRotation(z.heading);
  return true;
}

void ReadPlayerTriggers(eng::XmlNode root, LevelContent& c, IdIndex& index) {
  eng::XmlNode list = eng::GetChildByName(root, "player_triggers");
  if (!list) return;
  for (eng::XmlNode e : eng::GetChildsByName(list, "player_trigger")) {
    LevelZone z;
    if (!ReadZone(e, "player_trigger", index, c, z)) {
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
    float t[4] = {l.t1, l.t2, l.t3, l.t4};
    const char* names[4] = {"t1", "t2", "t3", "t4"};
    for (int i = 0; i < 4; ++i) Optional(e, names[i], t[i], log, 0, 1e6f);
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
      if (group != 1 && group != 2 && group != 3 && group != 4) {
        lampLog.NotFoundOrError("group");
        continue;
      }
      lamp.group = static_cast<int>(group);
      const char* color = AttributeText(le, "color");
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
    if (e.type() != pugi::node_element) continue;
    const RuleElement* kind = nullptr;
    for (const RuleElement& r : kRuleElements)
      if (std::string(e.name()) == r.name) kind = &r;
    const char* wp = AttributeText(e, "waypoint");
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
    if (it != waypoints.end() && it->second == kBroken) continue;
    if (it == waypoints.end()) {
      log.Red(std::string("Rule <") + e.name() + "> on unknown waypoint '" + wp + "' in level.xml");
      continue;
    }
    r.waypoint = it->second;
    auto ref = [&](const char* attr) { return Ref(e, attr, waypoints, "waypoint", log); };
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
  s.present = true;
  ElementLog log(c, "bot_spawner", "");
  OptionalInt(e, "numb", s.numb, log, 0, kMaxBotsPerGroup);
  Optional(e, "distmin", s.distmin, log, 0, 1e5f);
  Optional(e, "distmax", s.distmax, log, 0, 1e5f);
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

eng::Vec3 MapToEngine(const eng::Vec3& p) { return {-p.x, p.z, -p.y}; }

eng::Quat HeadingRotation(float headingDeg) {
  const float h = glm::radians(headingDeg);
  return eng::LookRotation(MapToEngine({std::sin(h), std::cos(h), 0}), eng::kUp);
}

LevelContent ReadLevelContent(eng::XmlNode root) {
  LevelContent c;
  c.present = static_cast<bool>(root);
  if (!root) return c;
  IdIndex waypoints, triggers;
  ReadWaypoints(root, c, waypoints);
  ReadPlayerTriggers(root, c, triggers);
  ReadLights(root, c, waypoints);
  ReadRules(root, c, waypoints, triggers);
  ReadSpeedZones(root, c);
  ReadSpawner(root, c);
  return c;
}

LevelContent LoadLevelContent(FolderPath& folder) {
  if (!folder.IsFileExists(kLevelContentFile)) return {};
  std::unique_ptr<eng::XmlDocument> doc = folder.LoadXmlDocument(kLevelContentFile);
  if (!doc || !doc->DocumentElement()) {
    ModLog::Red("File level.xml not loaded from " + folder.Info() + "!");
    LevelContent c;
    c.redLines = 1;
    return c;
  }
  return ReadLevelContent(doc->DocumentElement());
}

}  // namespace mapmods
