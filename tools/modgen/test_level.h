// The test ground's traffic: a loop of waypoints with one traffic light, written as "level.xml".
#pragma once

#include <string>

#include "tools/modgen/economy_writer.h"
#include "tools/modgen/mods.h"

namespace modgen {

// `economy` goes into the same file.
void AddTestLevel(FileSet& files, const std::string& dir, const EconomyOut& economy);

}  // namespace modgen
