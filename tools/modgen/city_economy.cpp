#include "tools/modgen/city_economy.h"

#include "tools/modgen/city_country.h"
#include "tools/modgen/minimap_render.h"

namespace modgen {

namespace {

using L = CountryLayout;
constexpr double kLane = 3;  // right lane's centre from the street's centre line

std::string J(int i, int j) { return "j" + std::to_string(i) + "_" + std::to_string(j); }
std::string T(int i, int j) { return "t" + std::to_string(i) + "_" + std::to_string(j); }

void Checkpoints(const CityGrid& g, EconomyOut& out) {
  auto line = [&](int k) { return g.first + g.pitch * k; };
  for (int i = 0; i <= g.blocks; ++i)
    for (int j = 0; j <= g.blocks; ++j) out.checkpoints.push_back({J(i, j), line(i), line(j), {}});
  for (int i = 0; i <= g.blocks; ++i)
    for (int j = 0; j <= g.blocks; ++j) {
      if (i < g.blocks) out.TwoWay(J(i, j), J(i + 1, j));
      if (j < g.blocks) out.TwoWay(J(i, j), J(i, j + 1));
    }
  // The country road from the city's centre street, every 250 m, past the truck stop.
  std::string last = J(g.blocks / 2, g.blocks);
  for (double y = 750; y < L::kTownStreetsY[0]; y += 250) {
    const std::string id = "road" + std::to_string(static_cast<int>(y));
    out.checkpoints.push_back({id, L::kRoadX, y, {}});
    out.TwoWay(last, id);
    last = id;
  }
  out.checkpoints.push_back({"stop", 33, L::kStopY, {}});
  out.TwoWay("road1250", "stop");
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) out.checkpoints.push_back({T(i, j), L::kTownStreetsX[i], L::kTownStreetsY[j], {}});
  for (int i = 0; i < 3; ++i) out.TwoWay(T(i, 0), T(i, 1));
  for (int j = 0; j < 2; ++j) out.TwoWay(T(0, j), T(1, j)), out.TwoWay(T(1, j), T(2, j));
  out.TwoWay(last, T(1, 0));
}

}  // namespace

void AddCityEconomy(FileSet& files, const std::string& dir, const Model& model, const CityGrid& g, EconomyOut& out) {
  auto line = [&](int k) { return g.first + g.pitch * k; };
  const double mid = g.pitch / 2;
  // Zones on the right lane, mid-block: north-bound at x + 3, east-bound at y - 3. The last entry is
  // never drawn as a destination, so a second window of a point ends the list.
  out.warehouses.push_back({"maintown1", "Maintown", 1, 1, line(2) + kLane, line(1) + mid, 6, 16});
  out.warehouses.push_back({"maintown2", "Maintown", 2, 1, line(6) + kLane, line(5) + mid, 6, 16});
  out.warehouses.push_back({"intercity", "Intercity", 3, 1, 33, L::kStopY, 16, 20});
  out.warehouses.push_back({"secondtown1", "Secondtown", 4, 1, L::kTownStreetsX[1] + kLane, 2150, 6, 16});
  out.warehouses.push_back({"secondtown2", "Secondtown", 5, 1, L::kTownStreetsX[2] + kLane, 2150, 6, 16});
  out.warehouses.push_back({"maintown1b", "Maintown", 1, 2, line(2) + kLane, line(1) + mid + 24, 6, 16});

  out.fuel.push_back({"fuel_maintown", line(4) + kLane, line(4) + 50, 6, 14});
  out.repair.push_back({"repair_maintown", line(5) + kLane, line(3) + mid, 6, 14});
  out.fuel.push_back({"fuel_intercity", 20, L::kStopY - 18, 12, 10});
  out.repair.push_back({"repair_intercity", 20, L::kStopY + 18, 12, 10});
  out.fuel.push_back({"fuel_secondtown", L::kTownStreetsX[0] + kLane, 2150, 6, 14});
  out.repair.push_back({"repair_secondtown", 60, L::kTownStreetsY[1] - kLane, 14, 6});
  Checkpoints(g, out);

  // The whole map in one square picture: the city, the corridor and the town, with a margin.
  out.picture = "minimap.png";
  out.mapX = 0, out.mapY = 890, out.mapSize = 2900;
  const Rgba road{0.3, 0.31, 0.33, 1}, pave{0.62, 0.62, 0.6, 1}, roof{0.72, 0.5, 0.4, 1};
  const MapColours colours = {{"road", road},          {"junction", road},           {"asphalt", {0.4, 0.4, 0.42, 1}},
                              {"pavement", pave},      {"kerb", pave},               {"grass", {0.36, 0.56, 0.3, 1}},
                              {"sand", {0.86, 0.78, 0.55, 1}}, {"dirt", {0.56, 0.43, 0.3, 1}}, {"facade", roof},
                              {"roof", roof},          {"water", {0.25, 0.46, 0.78, 1}}, {"foliage", {0.17, 0.38, 0.19, 1}}};
  AddBytes(files, dir + out.picture,
           RenderMinimap(model, colours, out.mapX, out.mapY, out.mapSize, 2048, {0.2, 0.33, 0.2, 1}).Png());
}

}  // namespace modgen
