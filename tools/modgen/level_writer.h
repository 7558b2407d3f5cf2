// Writes a map's "level.xml" (the traffic's and the economy's level content) from the generator's
// plain records, in the map file's axes. Sections come out in the order the game reads them.
#pragma once

#include <string>
#include <vector>

#include "tools/modgen/bot_bodies.h"
#include "tools/modgen/economy_writer.h"
#include "tools/modgen/geom.h"
#include "tools/modgen/xml.h"

namespace modgen {

struct LevelPoint {
  std::string id;
  double x = 0, y = 0, heading = 0;
  std::string tag = "Point";
  double maxspeed = 60;
  std::string nextL, nextP, nextR;
};

struct LevelLampOut {
  int group;
  double x, y, z;
  const char* color;
};

struct LevelLightOut {
  std::string id;
  std::vector<std::string> pnt1, pnt2;
  std::vector<LevelLampOut> lamps;
};

// A rule element: its name, its waypoint and further attributes in order.
struct LevelRuleOut {
  std::string element;
  std::string waypoint;
  std::vector<std::pair<std::string, std::string>> attrs;
};

struct LevelBox {
  std::string id;
  double x, y, z, sx, sy, sz, heading = 0;
  double inspeed = 0, outspeed = 0;  // speed zones
};

struct LevelOut {
  std::vector<LevelPoint> points;
  std::vector<LevelBox> triggers;
  std::vector<LevelLightOut> lights;
  std::vector<LevelRuleOut> rules;
  std::vector<LevelBox> speedZones;
  int numb = 0;
  double distmin = 50, distmax = 100;
  std::string engineSound;  // empty: none
  std::vector<BotBody> bots;
  EconomyOut economy;  // warehouses, stations, checkpoints, minimap
  bool dayCycle = false;  // a time-of-day section: noon start, day, dusk and night
  // Street lamps lit at night: the heads' centres and the map material that glows then.
  std::vector<V3> streetLamps;
  std::string streetLampMaterial;

  std::string Document() const;
};

// Ids separated by spaces.
std::string JoinIds(const std::vector<std::string>& ids);

}  // namespace modgen
