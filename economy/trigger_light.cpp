/*
 * Bounces the marker's alpha between its two limits, turning round at each end.
 */
#include "economy/trigger_light.h"

#include "engine/core/time.h"

void trigger_light::Update() {
  bright += eng::Time::deltaTime * Speed * updown;
  if (bright > 1) {
    // Clamping before the turn puts the next step back inside the range, so the direction does not
    // flip twice.
    bright = 1;
    updown = -updown;
  } else if (bright < 0) {
    bright = 0;
    updown = -updown;
  }
  if (Mat) Mat->SetColor(eng::Color(Col.r, Col.g, Col.b, bright));
}
