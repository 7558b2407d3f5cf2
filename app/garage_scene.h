// Scene 1, the garage: the room, catalogue car 0 (the car the map level starts with) on display at rest
// on its floor, the orbit camera around it, the light demo and the garage view's buttons.
#pragma once

#include "app/options.h"
#include "engine/core/world.h"

namespace app {

void BuildGarageScene(eng::World& w, const Options& o);

}  // namespace app
