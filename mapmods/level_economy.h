// The economy's sections of "level.xml": warehouses (cargo jobs between numbered points and windows),
// fuel and repair stations (zones where a standing car is served), the checkpoint graph the GPS routes
// along (directed edges), and the minimap picture with the world rectangle it covers and its icons.
// Read by the same reader as the traffic sections, with the same rules for untrusted input.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "mapmods/level_zone.h"

namespace mapmods {

// Town names a warehouse may name; its index is the warehouse's town number.
inline constexpr std::array<const char*, 3> kTownNames = {"Maintown", "Intercity", "Secondtown"};

struct LevelWarehouse {
  LevelZone zone;
  int town = 0;    // index into kTownNames
  int point = -1;  // point number (>= 0): an offer never goes to the same point
  int window = 1;  // loading window number at that point
};

struct LevelCheckpoint {
  std::string id;
  eng::Vec3 position{0, 0, 0};  // engine axes
  std::vector<int> next;        // successors: directed edges
};

enum class MinimapIcon { Fuel, Repair, Warehouse, Player, Route, Destination, Count };
inline constexpr std::array<const char*, 6> kMinimapIconNames = {"fuel", "repair", "warehouse", "player", "route",
                                                                 "destination"};

struct LevelMinimap {
  bool present = false;
  std::string picture;          // picture file in the mod folder, north up
  eng::Vec3 center{0, 0, 0};    // engine axes: the world point under the picture's centre
  float sizeX = 1000, sizeY = 1000;  // metres the whole picture spans east-west and south-north
  std::array<std::string, static_cast<size_t>(MinimapIcon::Count)> icons;  // files; empty: drawn shape
};

struct LevelEconomy {
  std::vector<LevelWarehouse> warehouses;
  std::vector<LevelZone> fuelStations;
  std::vector<LevelZone> repairStations;
  std::vector<LevelCheckpoint> checkpoints;
  LevelMinimap minimap;
};

}  // namespace mapmods
