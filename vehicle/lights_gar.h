// lightsGar: the lamps of the garage's car on display, driven by the light demo (controlGar) instead of
// the engine: the headlights (marker and low beam) while controlGar::svet is set, and the turn signals
// blinking, lit for migtime1 and dark for migtime2 seconds, on the side controlGar::povor names (both for
// the hazard lights). It sets the states of the car's `lights` and lets it apply what changed.
#pragma once

#include "engine/core/component.h"

class lights;

class lightsGar : public eng::Component {
 public:
  float migtime1 = 0.5f, migtime2 = 0.5f;  // lit and dark phases, s
  bool povormig = false;                   // blink phase: lit
  float povmigotch = 0;                    // seconds left in the phase
  lights* carLights = nullptr;             // null: the lights on this object

  void Update() override;
  // One frame of the demo's lamp logic over dt seconds (Update passes the frame time).
  void Step(float dt);
};
