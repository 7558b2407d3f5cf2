// The soft-body car's autopilot. While its mode is not Off it replaces the player's steering, throttle
// and brake in the input hub, so the engine and gearbox drive as for the player:
//   Fixed   the steering and throttle of the panel's two sliders
//   Chase   steers towards the car of the target slot (its recorded pose; one soft-body car is loaded
//           at a time, so the other slots' cars stand where they were left) and stops beside it
//   Escape  steers away from it at full throttle
// The speed limiter caps the throttle in every mode; 0 or less means no limit.
#pragma once

#include "engine/core/math.h"

struct AutopilotCar {
  eng::Vec3 position{0, 0, 0};
  eng::Vec3 forward{0, 0, 1};
  float speedKmh = 0;
};

struct AutopilotOutput {
  float H = 0;  // steering -1..1
  float V = 0;  // pedal: +1 throttle, -1 brake/reverse
  bool handbrake = false;
};

class Autopilot {
 public:
  enum class Mode { Off = 0, Fixed = 1, Chase = 2, Escape = 3 };

  static inline Mode mode = Mode::Off;
  static inline float fixedSteer = 0;     // -1..1
  static inline float fixedThrottle = 0;  // -1..1
  static inline float speedLimitKmh = 0;  // <= 0: none
  static inline int targetSlot = 0;       // control's slot index

  static constexpr float kFullLockDegrees = 30;  // heading error that gives full steering
  static constexpr float kStopDistance = 5;      // Chase brakes to a stop this close (m)
  static constexpr float kSlowDistance = 25;     // and slows from here
  static constexpr float kLimiterBandKmh = 4;    // throttle fades to 0 over this much below the limit
  static constexpr float kSharpTurnKmh = 15;     // Chase and Escape turn sharply no faster than this

  // This frame's inputs for `car`, `target` the target slot's position (null: none, Chase and Escape
  // then hold still).
  static AutopilotOutput Drive(const AutopilotCar& car, const eng::Vec3* target);
  // Full throttle below `wantedKmh`, none just above it, brake well above it.
  static float SpeedPedal(float speedKmh, float wantedKmh);
  // The throttle the limiter allows at `speedKmh`.
  static float LimitThrottle(float V, float speedKmh);
  // Signed heading error towards `to` in degrees, positive to the right (Y up, Z forward).
  static float HeadingError(const eng::Vec3& forward, const eng::Vec3& to);
  // The current car read from the solver: centre, front direction, speed; false without a car.
  static bool ReadCurrentCar(AutopilotCar& out);
  static void Reset();
};
