// The scales of the on-screen gauges, chosen from the car: the speedometer runs to a round number just
// above the car's top speed, the tachometer to the engine's rev limit in whole thousands, red from the
// rpm where the engine stops pulling. Labels sit on the major ticks; there are at most eight intervals,
// so the numbers stay readable on a small dial.
#pragma once

#include <string>
#include <vector>

struct DialScale {
  float max = 0;                     // the value at the end of the arc
  std::vector<std::string> numbers;  // one per major tick, from zero to `max`
  float redFraction = 0;             // share of the arc, at its end, drawn red

  int majorTicks() const { return static_cast<int>(numbers.size()) - 1; }
};

// `topSpeedKmh` not positive or not finite: a 0..240 scale.
DialScale SpeedometerScale(float topSpeedKmh);
// Numbers in thousands of rpm. `revLimitRpm` not positive: 8000; `redlineRpm` outside (0, limit): red
// from the limit itself, the scale running a thousand past it.
DialScale TachometerScale(float revLimitRpm, float redlineRpm);
