// The example city's economy: warehouses in Maintown (the city), at the Intercity truck stop and in
// Secondtown, a fuel and a repair station in each, the checkpoint graph along every road (the
// streets are two-way, so every edge runs both ways), and the minimap picture rendered from the map.
#pragma once

#include "tools/modgen/city_level.h"
#include "tools/modgen/economy_writer.h"
#include "tools/modgen/model.h"
#include "tools/modgen/mods.h"

namespace modgen {

void AddCityEconomy(FileSet& files, const std::string& dir, const Model& model, const CityGrid& grid, EconomyOut& out);

}  // namespace modgen
