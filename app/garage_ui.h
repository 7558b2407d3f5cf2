// What the garage view (menuoptions::ind 0, built with the garage menus) shows besides its Menu and
// play buttons: the light demo's four pads in the bottom-right corner and the built-in car swap
// buttons (hidden while there are none). Object names are the ones input scripts tap.
#pragma once

class menuoptions;
class CarColor;

namespace app {

void BuildGarageUi(menuoptions* options, CarColor* colors);

}  // namespace app
