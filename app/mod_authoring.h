// The map level's tools for mod authors: the frame view (F3, SoftBodyPhysicDebug) and hot reload (F5,
// ModHotReload), on objects of their own.
#pragma once

#include "engine/core/world.h"

class SoftBodyModelLoader;

namespace app {

void AddModAuthoringTools(eng::World& w, SoftBodyModelLoader* carLoader);

}  // namespace app
