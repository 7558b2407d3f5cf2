// The locator behind the input script's ui_tap: the first element of the world's active UI, in draw
// order, named `name` that a finger could press now.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace eng {
class World;
}

namespace app {

// The screen point `at` (0..1 from the bottom-left corner) of the element; false with the reason when
// no element of that name is active, none takes presses, the point lies off the screen or clipped
// away, or another element covers it. With `forTyping` the element must be a text field, and it is
// emptied (what selecting all before typing does).
bool LocateUiTap(eng::World& world, const std::string& name, eng::Vec2 at, bool forTyping, eng::Vec2& screen,
                 std::string& why);

}  // namespace app
