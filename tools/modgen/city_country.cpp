/*
 * Adds the ground, roads, buildings and barriers north of the city to the caller's MapBuilder. The
 * corridor and the town pass nothing to each other: both take their positions from CountryLayout,
 * and that alone makes them meet. The corridor's road crosses the town's grass from y = 2000 and
 * ends at 2060 - 6 = 2054, the south edge of the town's middle junction.
 */
#include "tools/modgen/city_country.h"

namespace modgen {

namespace {

using L = CountryLayout;
constexpr double kRoadZ = 0.01;  // just above the grass it crosses

void Corridor(MapBuilder& m) {
  // The road from the city's last junction to the town's first.
  const double y0 = 486, y1 = L::kTownStreetsY[0] - L::kRoadHalf;
  // 486 is the north edge of the city's last junction (480 + 6). It is written out here, so it
  // must follow any change to the city's grid.
  m.Ground("CountryRoad", "road", L::kRoadX - L::kRoadHalf, y0, L::kRoadX + L::kRoadHalf, y1, kRoadZ, 12, true);
  const double w = L::kCorridorHalf, s0 = L::kStopY - L::kStopHalf, s1 = L::kStopY + L::kStopHalf;
  m.Ground("Grass", "grass", -w, L::kCityEdge, -L::kRoadHalf, L::kTownSouth, 0, 8);
  // East of the road the grass leaves out y = 1220 to 1280, which the truck stop's lot fills.
  m.Ground("Grass", "grass", L::kRoadHalf, L::kCityEdge, w, s0, 0, 8);
  m.Ground("Grass", "grass", L::kRoadHalf, s1, w, L::kTownSouth, 0, 8);
  // The truck stop: a lot beside the road, flush with it.
  m.Ground("TruckStop", "asphalt", L::kRoadHalf, s0, w, s1, kRoadZ, 8);
  m.Building({L::kStopX1 - 12, s1 - 14, 0}, {w - 1, s1 - 1, 6});
  m.Box("Barrier_CorridorWest", "barrier", {-w - 2, L::kCityEdge, 0}, {-w, L::kTownSouth, 4}, 4);
  m.Box("Barrier_CorridorEast", "barrier", {w, L::kCityEdge, 0}, {w + 2, L::kTownSouth, 4}, 4);
}

void Town(MapBuilder& m) {
  const double hw = L::kTownHalfWidth, h = L::kRoadHalf;
  m.Ground("Grass", "grass", -hw, L::kTownSouth, hw, L::kTownNorth, 0, 8);
  const auto& xs = L::kTownStreetsX;
  const auto& ys = L::kTownStreetsY;
  for (double y : ys)
    for (int i = 0; i + 1 < 3; ++i) {
      SubMesh& s = m.NodeNamed("Roads").Sub("road");
      const double a = xs[i] + h, b = xs[i + 1] - h;
      AddQuad(s, {a, y + h, kRoadZ}, {a, y - h, kRoadZ}, {b, y - h, kRoadZ}, {b, y + h, kRoadZ}, {0, 0, 1}, {0, a / 12},
              {1, b / 12});
    }
  for (double x : xs) {
    m.Ground("Roads", "road", x - h, ys[0] + h, x + h, ys[1] - h, kRoadZ, 12, true);
    for (double y : ys) m.Ground("Junctions", "junction", x - h, y - h, x + h, y + h, kRoadZ, 12);
  }
  // Two blocks of houses between the streets.
  for (int i = 0; i + 1 < 3; ++i) {
    const double x0 = xs[i] + h + 8, x1 = xs[i + 1] - h - 8, y0 = ys[0] + h + 8, y1 = ys[1] - h - 8;
    for (int k = 0; k < 3; ++k) {
      // Each house gets a third of the 92 m between the margins, less 2 m on either side: the
      // first runs from x = -104 to about -77.3.
      const double bx0 = x0 + k * (x1 - x0) / 3 + 2, bx1 = x0 + (k + 1) * (x1 - x0) / 3 - 2;
      const double top = 7 + 3 * ((i + k) % 3);
      m.Building({bx0, y0, 0}, {bx1, y0 + 40, top});
      m.Building({bx0, y1 - 40, 0}, {bx1, y1, top + 3});
    }
  }
  const double w = L::kCorridorHalf;
  // The south wall stays open from x = -60 to 60, where the corridor comes in.
  m.Box("Barrier_TownSouthWest", "barrier", {-hw - 2, L::kTownSouth - 2, 0}, {-w, L::kTownSouth, 4}, 4);
  m.Box("Barrier_TownSouthEast", "barrier", {w, L::kTownSouth - 2, 0}, {hw + 2, L::kTownSouth, 4}, 4);
  m.Box("Barrier_TownNorth", "barrier", {-hw - 2, L::kTownNorth, 0}, {hw + 2, L::kTownNorth + 2, 4}, 4);
  m.Box("Barrier_TownWest", "barrier", {-hw - 2, L::kTownSouth, 0}, {-hw, L::kTownNorth, 4}, 4);
  m.Box("Barrier_TownEast", "barrier", {hw, L::kTownSouth, 0}, {hw + 2, L::kTownNorth, 4}, 4);
}

}  // namespace

void BuildCountryRoadAndTown(MapBuilder& m) {
  Corridor(m);
  Town(m);
}

}  // namespace modgen
