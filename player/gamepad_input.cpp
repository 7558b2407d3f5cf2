/*
 * Turns the controller's raw axes and buttons into one GamepadFrame per call. Read starts from an
 * all-zero frame and returns it unchanged without a controller; otherwise steering and pedals pass
 * through ApplyDeadZone, while the look-around axis is compared raw with its threshold.
 */
#include "player/gamepad_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"

using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Input;

namespace gamepad_input {

float ApplyDeadZone(float v, float deadZone) {
  if (!std::isfinite(v)) return 0;
  const float a = std::abs(v);
  if (a <= deadZone) return 0;
  // Subtracting the zone avoids a jump at its edge: with zone 0.15, a value of -0.575 gives 0.425
  // / 0.85 = 0.5, returned as -0.5.
  return std::copysign(std::min((a - deadZone) / (1 - deadZone), 1.0f), v);
}

GamepadFrame Read() {
  GamepadFrame f;
  if (!Input::gamepadConnected()) return f;
  const auto axis = [](GamepadAxis a, float dz) { return ApplyDeadZone(Input::GetGamepadAxis(a), dz); };
  f.steer = axis(GamepadAxis::LeftX, kStickDeadZone);
  const float rightY = axis(GamepadAxis::RightY, kStickDeadZone);
  // max, not a sum, so trigger and stick together stay within 1; opposite pedals cancel in the
  // subtraction below.
  const float forward = std::max(axis(GamepadAxis::TriggerRight, kTriggerDeadZone), std::max(rightY, 0.0f));
  const float back = std::max(axis(GamepadAxis::TriggerLeft, kTriggerDeadZone), std::max(-rightY, 0.0f));
  f.pedal = forward - back;
  f.handbrake = Input::GetGamepadButton(GamepadButton::A);
  const float rightX = Input::GetGamepadAxis(GamepadAxis::RightX);
  if (rightX <= -kLookAroundThreshold) f.lookAround = 1;
  if (rightX >= kLookAroundThreshold) f.lookAround = 2;

  const auto down = [](GamepadButton b) { return Input::GetGamepadButtonDown(b); };
  f.camera = down(GamepadButton::B);
  f.lights = down(GamepadButton::Y);
  f.engine = down(GamepadButton::X);
  f.gearUp = down(GamepadButton::RightShoulder);
  f.gearDown = down(GamepadButton::LeftShoulder);
  f.turnLeft = down(GamepadButton::DpadLeft);
  f.turnRight = down(GamepadButton::DpadRight);
  f.hazard = down(GamepadButton::DpadDown);
  f.pause = down(GamepadButton::Start);
  return f;
}

}  // namespace gamepad_input
