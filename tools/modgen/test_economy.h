// The test ground's economy: warehouses 50 m and 150 m ahead of the start on the straight, a third
// off to the side (the last of the list, never a destination), a fuel and a repair station behind the
// start, checkpoints along the straight, and the minimap picture.
#pragma once

#include "tools/modgen/economy_writer.h"
#include "tools/modgen/model.h"
#include "tools/modgen/mods.h"

namespace modgen {

// Fills `out` relative to the spawn point (sx, sy), facing north; writes the picture from `model`.
void AddTestEconomy(FileSet& files, const std::string& dir, const Model& model, double sx, double sy, EconomyOut& out);

}  // namespace modgen
