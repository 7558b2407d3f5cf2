// The garage's menus on a canvas of their own over the garage: the garage view's two buttons (Menu and
// "To the city"), and behind the Menu button the main menu, settings, about, exit, map mods, log and
// mods pages of menuoptions. Pages fill the safe area (1080 units high); Back and the confirming
// buttons sit at the bottom right under the right thumb. Labels are string-table rows, object names
// what the input script's ui_tap takes. The scene's menuoptions becomes the garage's instance, wired
// to the mod library's map list, the ads manager and the map level.
#pragma once

namespace eng {
class World;
}
class menuoptions;

namespace app {

menuoptions* BuildGarageMenu(eng::World& w);

}  // namespace app
