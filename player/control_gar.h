// controlGar: the garage's light demo. Two statics say what the car on display shows: its headlights and
// its turn signals. The garage's light buttons and the keys L (lights), Q (left), E (right) and F
// (hazard) toggle them, except while a garage menu is open or a scene is loading.
#pragma once

#include "engine/core/component.h"

class controlGar : public eng::Component {
 public:
  static inline bool svet = false;  // headlights on
  static inline int povor = 0;      // 0 off, 1 left, 2 right, 3 hazard

  // Whether the demo takes input now: no garage menu open, no scene loading.
  static bool Accepting();
  static void ToggleLights() { svet = !svet; }
  // Sets `signal` (1 left, 2 right, 3 hazard), or switches it off when it is already on.
  static void ToggleSignal(int signal) { povor = povor == signal ? 0 : signal; }

  void Update() override;
};
