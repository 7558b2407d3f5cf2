// The game controller's share of the player's input. `control` reads it at the same points as the
// keyboard, so the pause rule, W+S cancelling and the request flags behave exactly as for keys:
//   left stick X        steering (analogue; with tilt steering the stick stands in for the tilt instead)
//   right trigger / right stick up     accelerate;  left trigger / right stick down   brake, reverse
//   A held              handbrake
//   B                   camera mode          Y       headlights        X      start / stop engine
//   right / left shoulder               gear up / down (manual gearbox)
//   d-pad left / right  turn signals        d-pad down  hazard lights
//   right stick X       look left / right in the cabin view
//   Start               pause menu
// Sticks have a dead zone so a worn stick at rest does not steer; beyond it the value is rescaled so
// full deflection is still 1.
#pragma once

struct GamepadFrame {
  float steer = 0;     // -1 full left .. +1 full right
  float pedal = 0;     // -1 full brake/reverse .. +1 full throttle
  bool handbrake = false;
  int lookAround = 0;  // 0 none, 1 left, 2 right
  // Pressed this frame.
  bool camera = false, lights = false, engine = false, gearUp = false, gearDown = false;
  bool turnLeft = false, turnRight = false, hazard = false, pause = false;
};

namespace gamepad_input {

inline constexpr float kStickDeadZone = 0.15f;
inline constexpr float kTriggerDeadZone = 0.05f;
inline constexpr float kLookAroundThreshold = 0.5f;

// Value past the dead zone, rescaled to reach +-1 at full deflection.
float ApplyDeadZone(float v, float deadZone);
// This frame's controller state mapped to driving inputs; all zero when no controller is connected.
GamepadFrame Read();

}  // namespace gamepad_input
