// The player's soft-body car as the economy sees it: its engine's fuel and refuel flag (kolvobnz,
// zapravl), its health from the frame's damage, repair in place, and its pose for the progress file.
// Without a loaded car: full health, no fuel change, nothing repaired.
#pragma once

#include "engine/core/math.h"

class SoftBodyEngine;

namespace player_car {

SoftBodyEngine* Engine();  // null while no car is loaded
float Health();            // 0..100
// Restores the frame where it stands; false without a loaded car.
bool Repair();
// The chase camera's followed object's pose; false when there is none.
bool Pose(eng::Vec3& position, eng::Vec3& eulerDegrees);

}  // namespace player_car
