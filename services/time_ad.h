// timeAd: the interval between full-screen ads. The time left runs down in real time (game pauses and
// speeds do not count), never below -10 s; it starts at 0, so the first chance after launch may show an ad.
#pragma once

class timeAd {
 public:
  static inline float timeForVideoAd = 300;
  static inline float timeRemainForVideoAd = 0;
  static void Update(float unscaledDeltaTime) {
    timeRemainForVideoAd -= unscaledDeltaTime;
    if (timeRemainForVideoAd < -10) timeRemainForVideoAd = -10;
  }
};
