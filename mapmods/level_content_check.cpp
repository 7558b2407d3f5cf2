// The checker's pass over loaded level content: problems of the graph as a whole, which the reader
// (looking at one element at a time) cannot see.
#include "mapmods/level_content.h"
#include "mapmods/level_economy_reader.h"

namespace mapmods {

namespace {

bool IsSpawnPoint(const LevelWaypoint& w) { return w.tag == "Point1" || w.tag == "Point2"; }

}  // namespace

std::vector<LevelFinding> ValidateLevelContent(const LevelContent& c) {
  std::vector<LevelFinding> out;
  auto warn = [&](const std::string& s) { out.push_back({s, false}); };
  auto error = [&](const std::string& s) { out.push_back({s, true}); };

  // Counts the direct links into each waypoint. Successors must be -1 or a valid index into
  // c.waypoints, since they index this vector unchecked.
  std::vector<int> predecessors(c.waypoints.size(), 0);
  for (const LevelWaypoint& w : c.waypoints)
    for (int n : {w.nextL, w.nextP, w.nextR})
      if (n >= 0) ++predecessors[n];

  int spawnPoints = 0;
  for (size_t i = 0; i < c.waypoints.size(); ++i) {
    const LevelWaypoint& w = c.waypoints[i];
    const bool spawn = IsSpawnPoint(w);
    if (!HasSuccessor(w)) {
      if (spawn)
        warn("Spawn point '" + w.id + "' has no successor: no bot is spawned there");
      else
        error("Waypoint '" + w.id + "' has no successor: a bot that reaches it circles it for ever");
    }
    // Only spawn points with a successor count as usable, so a map whose Point1 and Point2
    // waypoints are all dead ends still gets the spawner error below.
    if (spawn && HasSuccessor(w)) ++spawnPoints;
    if (spawn && predecessors[i] == 0)
      warn("Spawn point '" + w.id + "' is reached by no route: bots leave it and never come back");
  }

  for (const LevelTrafficLight& l : c.lights) {
    if (l.pnt1.empty() && l.pnt2.empty())
      error("Traffic light '" + l.id + "' has no stop waypoints ('pnt1' and 'pnt2' empty)");
    else if (l.pnt1.empty() || l.pnt2.empty())
      warn("Traffic light '" + l.id + "' has no stop waypoints in '" + (l.pnt1.empty() ? "pnt1" : "pnt2") + "'");
    // Slots 1 to 4 match the lamp groups and slot 0 stays unused. The index is not checked here:
    // the reader drops lamps of other groups, and content built in code must keep to the same
    // range.
    bool groups[5] = {};
    for (const LevelLamp& lamp : l.lamps) groups[lamp.group] = true;
    if (!groups[1] || !groups[3]) warn("Traffic light '" + l.id + "' has no lamps in group 1 or 3");
  }

  if (c.spawner.present) {
    int weights = 0;
    for (const LevelBotTemplate& t : c.spawner.templates) weights += t.weight;
    // A weight of 0 is legal for a single template; only a sum of 0, which also covers an empty
    // list, is an error.
    if (weights <= 0) error("<bot_spawner> has no bot template with a weight above 0");
    if (spawnPoints == 0 && c.spawner.numb > 0) error("<bot_spawner> has no usable spawn point (tag Point1 or Point2)");
  } else if (spawnPoints > 0) {
    warn("Spawn points without <bot_spawner>: no bots are spawned");
  }
  // Appends to the same list, so the economy's findings follow those of the traffic.
  ValidateEconomy(c, out);
  return out;
}

}  // namespace mapmods
