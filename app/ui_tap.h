// The locator behind the input script's ui_tap: the first element of the world's active UI, in draw
// order, named `name` that a finger could press now.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace eng {
class World;
}

namespace app {

// The element's screen centre; false with the reason when no element of that name is active, none
// takes presses, it lies off the screen or clipped away, or another element covers its centre.
bool LocateUiTap(eng::World& world, const std::string& name, eng::Vec2& screen, std::string& why);

}  // namespace app
