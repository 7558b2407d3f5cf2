// The game's scenes by index: 0 start-up (loads 1 at once), 1 garage and main menu, 2 map level, 3 the renderer's test scene.
#pragma once

#include "app/options.h"
#include "engine/core/world.h"

namespace app {

void RegisterScenes(eng::World& world, const Options& o);

}  // namespace app
