// The test scene shown until the garage exists: a lit, textured, fogged object under a skybox with a
// particle burst (BuildShowcaseScene) and the UI panel over it (BuildShowcaseUi, in showcase_ui.cpp).
#pragma once

#include "engine/core/world.h"

namespace app {

void BuildShowcaseScene(eng::World& world);
void BuildShowcaseUi(eng::World& world);

}  // namespace app
