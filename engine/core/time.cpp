/*
 * Puts the engine's clocks, frame count, time scale and step lengths back to their starting values
 * for another run.
 */
#include "engine/core/time.h"

namespace eng {

void Time::Reset() {
  time = 0;
  deltaTime = 0;
  unscaledDeltaTime = 0;
  unscaledTime = 0;
  realtimeSinceStartup = 0;
  fixedTime = 0;
  fixedDeltaTime = 0.02f;
  fixedUnscaledDeltaTime = 0.02f;
  timeScale = 1.0f;
  frameCount = 0;
  inFixedTimeStep = false;
  targetFrameRate = -1;
  frameTimeFromClock = false;
}

}  // namespace eng
