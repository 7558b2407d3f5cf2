// A car's "parameters.xml" as the generator writes it: the header, the powertrain, fuel, brakes,
// steering and turn signals the example cars share, the body parts and the engine sound.
#pragma once

#include <string>
#include <vector>

#include "tools/modgen/geom.h"

namespace modgen {

struct CarParameters {
  std::string title;
  V3 color1, color2{0.16, 0.16, 0.17};
  double cameraDistance = 5;
  double torque = 0;
  // Air drag and rolling resistance, figured for the real car the light frame stands for.
  double dragArea = 0.7, rollingCoefficient = 0.012, realMass = 1200;
  std::vector<std::string> parts;  // each "<part>.dae" and "<part>.qmpfrm"
  std::string engineSound = "engine_sound.wav";
};

std::string WriteCarParameters(const CarParameters& p);

}  // namespace modgen
