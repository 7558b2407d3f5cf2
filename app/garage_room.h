// The garage's room, built in code: a tiled floor with a display platform in the middle, four walls
// with a dark skirting band, a ceiling with glowing lamp panels, and props along the walls (shelves with
// boxes, a tool cabinet, a workbench, stacks of tyres). Its floor's top is the room object's origin, so
// the scene can lift the whole room to the tyres of the car on display.
#pragma once

#include "engine/core/math.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace app {

struct GarageRoomSize {
  float width = 26, depth = 26, height = 8;  // metres, inside
};

// The room object (children: every surface and prop) and its lights: a soft overhead sun casting the
// car's shadow, ambient light and spot lights under the lamp panels.
eng::GameObject* BuildGarageRoom(eng::World& w, const GarageRoomSize& size = {});

}  // namespace app
