// Scene 2, the map level: the mod library's start sequence, the car root on the spawn point with its
// loader and solver, the chase camera, the sun, the driving UI, and a placeholder ground that the map
// mod replaces.
#pragma once

#include "app/options.h"
#include "engine/core/world.h"

namespace app {

void BuildMapLevel(eng::World& world, const Options& o);

}  // namespace app
