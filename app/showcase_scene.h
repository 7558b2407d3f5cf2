// The test scene shown until the garage exists: a lit, textured, fogged object under a skybox with a
// particle burst (BuildShowcaseScene) and the UI panel over it (BuildShowcaseUi, in showcase_ui.cpp):
// a button, the texts "Поехали!" and "Let's go!", and the log panel showing a red rich-text log line.
#pragma once

#include "engine/core/world.h"

namespace app {

void BuildShowcaseScene(eng::World& world);
void BuildShowcaseUi(eng::World& world);

}  // namespace app
