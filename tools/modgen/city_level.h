// The example city's traffic: a waypoint graph that follows the city's streets, written as the map's
// "level.xml" together with the bot bodies.
#pragma once

#include <string>
#include <vector>

#include "tools/modgen/economy_writer.h"
#include "tools/modgen/geom.h"
#include "tools/modgen/mods.h"

namespace modgen {

// The street grid the roads were built on: lines at first + pitch * k, k = 0..blocks, streets
// 2 * streetHalf wide.
struct CityGrid {
  int blocks;
  double pitch, first, streetHalf;
};

// `economy` and the street lamps' heads go into the same file.
void AddCityLevel(FileSet& files, const std::string& dir, const CityGrid& grid, const EconomyOut& economy,
                  const std::vector<V3>& streetLamps);

}  // namespace modgen
