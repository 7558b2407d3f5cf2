// The example city's traffic bot bodies: simple box cars with four wheels, brake lamps and
// indicators, in the node names the game's bot templates read ("WheelFL" ... "WheelRR", "StopLamps",
// "PovorL", "PovorR"). File axes: front towards -y, z up, origin on the ground between the axles.
#pragma once

#include <string>
#include <vector>

#include "tools/modgen/mods.h"

namespace modgen {

struct BotBody {
  std::string file;  // model file name in the map folder
  int weight;        // spawn weight
};

// Writes the first `count` of the bodies (sedan, hatchback, van) into `dir` (a map folder path of the
// file set) and returns them with their weights.
std::vector<BotBody> AddBotBodies(FileSet& files, const std::string& dir, int count = 3);

}  // namespace modgen
