// The map level's tools for mod authors, on objects of their own: the frame view (F3 and a pause-menu
// button, SoftBodyPhysicDebug) and hot reload (F5, ModHotReload).
#pragma once

#include "engine/core/world.h"

class SoftBodyModelLoader;

namespace app {

void AddModAuthoringTools(eng::World& w, SoftBodyModelLoader* carLoader);

}  // namespace app
