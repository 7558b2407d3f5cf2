// The garage's body-colour menu state that other components read: whether a colour is being picked
// from the palette, which colour page is open (0: none) and the menu's screen rectangle (x, y, width,
// height in pixels, y measured from the top of the screen).
#pragma once

#include "engine/core/math.h"

class CarColor {
 public:
  static inline bool isGetColorNow = false;
  static inline int ind = 0;
  static inline eng::Vec4 _text{0, 0, 0, 0};
};
