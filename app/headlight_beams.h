// HeadlightBeams: two spot lights that follow the player car's low-beam lamps and shine while the low
// or high beams are on, so the road ahead is lit at night (the lamps' own meshes and flares only
// glow). High beams reach farther in a narrower cone.
#pragma once

#include "engine/core/component.h"

namespace eng {
class Light;
}

class HeadlightBeams : public eng::Component {
 public:
  float intensity = 2.5f;
  float lowRange = 40, highRange = 80;      // metres
  float lowAngle = 60, highAngle = 40;      // full cone, degrees
  float dipDegrees = 4;                     // beams aim this far below the car's heading

  void Start() override;
  void LateUpdate() override;

 private:
  eng::Light* beams_[2] = {nullptr, nullptr};
};
