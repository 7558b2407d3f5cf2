// The pause menu's panels on the level's safe area (1080 units high, 1440 to 2400 wide): the main page
// as a three-column grid of large buttons, so both thumbs reach every one on a long phone and a desktop
// reads them at a glance; every other page centred with its Back button at the bottom right under the
// right thumb. Labels are string-table rows; object names are what the input script's ui_tap uses.
#pragma once

#include "app/menu_widgets.h"
#include "engine/core/color.h"
#include "engine/core/math.h"

namespace eng {
class Transform;
class World;
}  // namespace eng
class menupause;

namespace app {

// Builds every panel of `menu` under `safe` and binds the menu's fields and handlers to them.
void BuildPauseMenu(eng::World& w, eng::Transform* safe, menupause* menu);
// The main page's grid: the centre of cell `index` (row-major, three columns) and a button's size.
eng::Vec2 PauseMainCell(int index);
inline constexpr eng::Vec2 kPauseMainButtonSize{440, 150};
inline const eng::Color& kPauseButtonColor = kMenuButtonColor;
// The cell the level's frame-view button takes.
inline constexpr int kFrameViewCell = 10;

}  // namespace app
