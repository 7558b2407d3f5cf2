// Engine time. Game time advances by the frame time scaled by timeScale; fixed steps of fixedDeltaTime
// game seconds run until fixedTime catches up with game time (timeScale 0 stops both).
#pragma once

namespace eng {

struct Time {
  static inline double time = 0;            // game time of this frame, seconds
  static inline float deltaTime = 0;        // game seconds since last frame (fixedDeltaTime inside FixedUpdate)
  static inline float unscaledDeltaTime = 0;
  static inline double unscaledTime = 0;
  static inline double realtimeSinceStartup = 0;  // wall clock since the engine started
  static inline double fixedTime = 0;
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedUnscaledDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 1.0f / 3.0f;  // bounds the catch-up after a long frame
  static inline float timeScale = 1.0f;
  static inline long frameCount = 0;
  static inline bool inFixedTimeStep = false;
  static inline int targetFrameRate = -1;  // -1: as fast as presentation allows
  // Frames advance by the wall clock (a real-time run). False: by a set frame time (--dt, tests), and
  // then nothing may measure real time to decide what a frame simulates, so runs repeat exactly.
  static inline bool frameTimeFromClock = false;

  static void Reset();
};

}  // namespace eng
