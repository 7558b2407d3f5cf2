// A box zone of the level content: player trigger, speed zone, warehouse or station.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace mapmods {

// A box: player trigger, speed zone, warehouse or station.
struct LevelZone {
  std::string id;
  eng::Vec3 center{0, 0, 0};     // engine axes
  eng::Quat rotation{1, 0, 0, 0};
  eng::Vec3 size{1, 1, 1};       // engine axes (map x, z, y)
  float heading = 0;
  float inspeed = 10, outspeed = 20;  // speed zones only
};

}  // namespace mapmods
