// LevelTraffic: the map level's traffic, built from the map mod's level content once the map is in
// the scene: waypoint objects (tagged "Point", "Point1", "Point2") with their successors, traffic
// lights with lamp objects, the rule components on their waypoints, player trigger zones, speed
// zones, bot templates from the mod's bot models, and the spawner. Everything is a child of the
// LevelTraffic object and lives as long as the level. A map without level content gets none.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "mapmods/level_content.h"
#include "traffic/bot_spawn.h"
#include "traffic/point_next.h"

class FolderPath;

class LevelTraffic : public eng::Component {
 public:
  // Fixed seed of the traffic's random numbers: a fixed-step run repeats exactly.
  static constexpr uint32_t kSeed = 1234567u;

  std::vector<eng::Handle<pointNext>> waypoints;  // by content index
  std::vector<eng::Handle<eng::GameObject>> templates;
  eng::Handle<bot_spawn> spawner;

  // Builds from `content`; bot models are read from `folder` (null: plain bodies). `player` is the
  // object the spawner keeps bots around.
  void Build(const mapmods::LevelContent& content, FolderPath* folder, eng::GameObject* player);
};

// Reads the folder's level content and builds the traffic under a new "LevelTraffic" object; null
// when the map has no level content.
LevelTraffic* LoadLevelTraffic(eng::World& world, FolderPath& folder, eng::GameObject* player);
// The same from content already read (the level's other sections share one read of the file).
LevelTraffic* LoadLevelTraffic(eng::World& world, const mapmods::LevelContent& content, FolderPath& folder,
                               eng::GameObject* player);
