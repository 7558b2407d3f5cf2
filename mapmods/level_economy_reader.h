// The economy's sections of the level content reader and their checks over the whole content.
#pragma once

#include <vector>

#include "mapmods/level_content.h"

namespace mapmods {

// Reads <warehouses>, <fuel_stations>, <repair_stations>, <checkpoints> and <minimap> into c.economy.
void ReadEconomySections(eng::XmlNode root, LevelContent& c);

// Findings on the economy: warehouses that can never draw an offer, point and window pairs used twice,
// checkpoints without successors or unreachable from others, a route graph without a minimap.
void ValidateEconomy(const LevelContent& c, std::vector<LevelFinding>& out);

}  // namespace mapmods
