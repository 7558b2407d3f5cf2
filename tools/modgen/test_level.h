// The test ground's traffic: a loop of waypoints with one traffic light, written as "level.xml".
#pragma once

#include <string>

#include "tools/modgen/mods.h"

namespace modgen {

void AddTestLevel(FileSet& files, const std::string& dir);

}  // namespace modgen
