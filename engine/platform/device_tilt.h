// The accelerometer as the game reads it. SDL reports the sensor in the device's own axes (x right,
// y up, z out of the screen, with the device in its natural orientation), in m/s^2 of the reaction to
// gravity; the game reads the tilt in g in the axes of the screen as it is shown, (0, 0, -1) lying flat.
// A phone held in landscape shows the screen turned against its natural portrait, so the reading turns
// with the display's rotation, which the platform layer reports (Android; a desktop stays at 0).
#pragma once

#include "engine/core/math.h"

namespace eng {

// The display's rotation as Android reports it (Surface.ROTATION_0 .. ROTATION_270 as 0 .. 3): 1 when the
// device is turned a quarter counter-clockwise from its natural orientation and the graphics a quarter
// clockwise to stay upright. Callable from any thread.
void SetDisplayRotation(int quarterTurns);
int DisplayRotation();

Vec3 TiltFromAccelerometer(const float deviceMs2[3], int quarterTurns);

}  // namespace eng
