// The example city's surroundings: a country road from the north end of the city's centre street to
// a second small town about 1.6 km further north, with a truck stop half way. The road runs in a
// grass corridor between invisible barriers, which meet the city's north barrier at its gap.
#pragma once

#include "tools/modgen/map_builder.h"

namespace modgen {

// Where things are (map axes, metres).
struct CountryLayout {
  static constexpr double kRoadX = 0, kRoadHalf = 6, kCorridorHalf = 60;
  static constexpr double kCityEdge = 500, kTownSouth = 2000, kTownNorth = 2300, kTownHalfWidth = 160;
  static constexpr double kTownStreetsX[3] = {-120, 0, 120};
  static constexpr double kTownStreetsY[2] = {2060, 2240};
  static constexpr double kStopY = 1250, kStopX0 = 8, kStopX1 = 58, kStopHalf = 30;  // the truck stop's lot
};

void BuildCountryRoadAndTown(MapBuilder& m);

}  // namespace modgen
