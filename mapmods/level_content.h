// Level content of a map mod ("level.xml" beside "map.dae"): the traffic's waypoint graph, traffic
// lights, the rules on waypoints, player trigger zones, speed zones and the bot spawner. One reader
// fills plain values; the traffic subsystem turns them into scene objects.
//
// Each section is read on its own: a later section may name ids of an earlier one, but a section that
// is missing or broken leaves the others untouched. References between elements are ids resolved at
// read time into indexes (-1: none), so nothing downstream meets a dangling reference. Positions are in
// the map file's axes (x east, y north, z up, metres) and are converted the way the COLLADA reader
// converts the map's markers: (x, y, z) -> (-x, z, -y). Headings are degrees about the map's z axis
// from north (+y) towards east (+x).
//
// Mod input is untrusted: every problem is one red line of the mod log naming the element and its id,
// and the element (or only the broken attribute, when it has a default) is left out.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/io/xml.h"
#include "mapmods/level_economy.h"
#include "mapmods/level_zone.h"

class FolderPath;

namespace mapmods {

inline constexpr const char* kLevelContentFile = "level.xml";

struct LevelWaypoint {
  std::string id;
  eng::Vec3 position{0, 0, 0};      // engine axes
  eng::Quat rotation{1, 0, 0, 0};   // engine axes; a bot placed here faces the heading
  float heading = 0;                // degrees, map axes (kept for drawing)
  std::string tag = "Point";        // "Point", or "Point1" / "Point2" for the spawner's two groups
  float maxspeed = 60;              // speed unit of realspeed
  int nextL = -1, nextP = -1, nextR = -1;
};

struct LevelLamp {
  int group = 1;  // 1..4: lit in phase 0..3
  eng::Vec3 position{0, 0, 0};
  eng::Color color{1, 0, 0, 1};
};

struct LevelTrafficLight {
  std::string id;
  float t1 = 15, t2 = 16, t3 = 31, t4 = 32;  // phase ends, seconds, strictly increasing
  std::vector<LevelLamp> lamps;
  std::vector<int> pnt1, pnt2;  // stop waypoints of the two approach groups
};

enum class RuleKind { IfZanyat, CheckPlayerTrigger, TurnRight1x1, TurnLeft1x1, TurnLeft, TurnUstup1x1 };

// One rule component on waypoint `waypoint`. Fields a kind does not use stay -1 / empty.
struct LevelRule {
  RuleKind kind = RuleKind::IfZanyat;
  int waypoint = -1;
  std::vector<int> ifzanyatstop;
  int vstr_end = -1, vstr_start = -1, vstr_turn = -1;  // the 1x1 turns; vstr_left_* for bot_turnleft
  int vstr_right_end = -1, vstr_right_start = -1;
  bool checkvstrturn = true, checkright = true;
  int player_trigger = -1, left_player_trigger = -1, right_player_trigger = -1;  // player trigger indexes
};

struct LevelBotTemplate {
  std::string model;  // model file in the mod folder
  int weight = 1;     // relative frequency, >= 0
};

struct LevelSpawner {
  bool present = false;
  int numb = 10;  // bots per group
  float distmin = 50, distmax = 100;
  std::string engineSound;  // WAV file in the mod folder looped by every bot; empty: silent bots
  std::vector<LevelBotTemplate> templates;
};

// Street lamps a day cycle lights at night: the centres of their heads and the map material of the
// heads, which glows while they are lit (empty: none named).
struct LevelStreetLamps {
  std::string material;
  std::vector<eng::Vec3> heads;  // engine axes
};

struct LevelContent {
  bool present = false;  // the file was there and parsed
  std::vector<LevelWaypoint> waypoints;
  std::vector<LevelTrafficLight> lights;
  std::vector<LevelRule> rules;
  std::vector<LevelZone> playerTriggers;
  std::vector<LevelZone> speedZones;
  LevelSpawner spawner;
  LevelEconomy economy;  // warehouses, stations, checkpoints, minimap
  LevelStreetLamps streetLamps;
  int redLines = 0;  // problems reported while reading
};

// Map file axes to engine axes, as for the map's markers.
eng::Vec3 MapToEngine(const eng::Vec3& mapPoint);
// The engine rotation of a heading: forward along the heading, up along the map's z.
eng::Quat HeadingRotation(float headingDeg);

// Reads a parsed document (root element of "level.xml"), logging every problem in red.
LevelContent ReadLevelContent(eng::XmlNode root);
// Reads "level.xml" of a map folder. No file: empty content, nothing logged. A file that does not
// parse: one red line, empty content.
LevelContent LoadLevelContent(FolderPath& folder);

// What a mod author should know about a graph that loads: a finding of the checker.
struct LevelFinding {
  std::string message;
  bool error = false;  // true: the traffic will misbehave; false: a warning
};
// Checks the loaded content: waypoints with no successor (a bot circles them for ever; spawn points
// there are never used), spawn points no route leads back to, lights without stop waypoints, rules that
// control nothing, a spawner without spawn points or usable templates.
std::vector<LevelFinding> ValidateLevelContent(const LevelContent& content);

// True when a bot may be placed on this waypoint: it has a successor.
inline bool HasSuccessor(const LevelWaypoint& w) { return w.nextL >= 0 || w.nextP >= 0 || w.nextR >= 0; }

}  // namespace mapmods
