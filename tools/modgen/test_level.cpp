// A 60 m by 120 m loop east of the start line (x 80 to 140, y 100 to 220), driven anticlockwise,
// waypoints every 30 m. One light holds the north-bound side (group 1) and the south-bound side
// (group 2) in turn; a player trigger across the south side holds its bots while the player drives
// straight through it; one spawn point of each group; two bots per group.
#include "tools/modgen/test_level.h"

#include "tools/modgen/bot_bodies.h"
#include "tools/modgen/level_writer.h"

namespace modgen {

void AddTestLevel(FileSet& files, const std::string& dir, const EconomyOut& economy) {
  LevelOut out;
  out.economy = economy;
  struct Corner {
    double x, y, heading;
  };
  // Anticlockwise seen from above: east along the south side first.
  std::vector<Corner> path;
  for (double x = 80; x < 140; x += 30) path.push_back({x, 100, 90});
  for (double y = 100; y < 220; y += 30) path.push_back({140, y, 0});
  for (double x = 140; x > 80; x -= 30) path.push_back({x, 220, 270});
  for (double y = 220; y > 100; y -= 30) path.push_back({80, y, 180});
  for (size_t k = 0; k < path.size(); ++k) {
    LevelPoint p;
    p.id = "loop" + std::to_string(k);
    p.x = path[k].x, p.y = path[k].y, p.heading = path[k].heading;
    p.maxspeed = 35;
    p.nextP = "loop" + std::to_string((k + 1) % path.size());
    out.points.push_back(p);
  }
  out.points[1].tag = "Point1";
  out.points[7].tag = "Point2";
  // loop4 is on the east side at y = 160 heading north, loop10 on the west side heading south.
  LevelLightOut light{"light", {"loop4"}, {"loop10"}, {}};
  for (const auto& [x, y, ns] : {std::tuple{145.0, 156.0, true}, std::tuple{75.0, 164.0, false}}) {
    light.lamps.push_back({ns ? 3 : 1, x, y, 4.0, "red"});
    light.lamps.push_back({2, x, y, 3.6, "yellow"});
    light.lamps.push_back({4, x, y, 3.6, "yellow"});
    light.lamps.push_back({ns ? 1 : 3, x, y, 3.2, "green"});
  }
  out.lights.push_back(light);
  out.triggers.push_back({"crossing", 115, 100, 1.5, 6, 14, 3});
  out.rules.push_back({"bot_check_player_trigger", "loop1", {{"player_trigger", "crossing"}}});
  out.numb = 2;
  out.distmin = 20;
  out.distmax = 250;
  out.bots = AddBotBodies(files, dir, 1);
  AddText(files, dir + "level.xml", out.Document());
}

}  // namespace modgen
