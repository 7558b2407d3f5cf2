// The garage view (menuoptions::ind 0): the menu button, the play button, the light demo's four pads
// in the bottom-right corner and the built-in car swap buttons (hidden while there are none). Object
// names are the ones input scripts tap.
#pragma once

#include "engine/core/world.h"

class menuoptions;
class menu;
class CarColor;

namespace app {

void BuildGarageUi(eng::World& w, menuoptions* options, menu* play, CarColor* colors);

}  // namespace app
