#include "engine/platform/device_tilt.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<int> g_rotation{0};
constexpr float kStandardGravity = 9.80665f;  // m/s^2, as SDL's SDL_STANDARD_GRAVITY
}  // namespace

void SetDisplayRotation(int quarterTurns) { g_rotation.store(((quarterTurns % 4) + 4) % 4, std::memory_order_relaxed); }
int DisplayRotation() { return g_rotation.load(std::memory_order_relaxed); }

Vec3 TiltFromAccelerometer(const float d[3], int quarterTurns) {
  // The screen's x and y in device axes: a device turned a quarter counter-clockwise has its up along
  // the screen's left and its right along the screen's up.
  float x = d[0], y = d[1];
  switch (((quarterTurns % 4) + 4) % 4) {
    case 1: x = -d[1], y = d[0]; break;
    case 2: x = -d[0], y = -d[1]; break;
    case 3: x = d[1], y = -d[0]; break;
    default: break;
  }
  return Vec3(-x, -y, -d[2]) / kStandardGravity;
}

}  // namespace eng
