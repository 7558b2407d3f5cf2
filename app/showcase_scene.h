// The showcase scene shown by the screenshot run: its UI panel is built by BuildShowcaseUi.
#pragma once

#include "engine/core/world.h"

namespace app {

// A canvas with the safe-area panel holding a button, the texts "Поехали!" and "Let's go!", and the log
// panel showing a red rich-text log line.
void BuildShowcaseUi(eng::World& world);

}  // namespace app
