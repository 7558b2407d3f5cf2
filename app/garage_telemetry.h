// Publishes the garage's figures to the telemetry writer: the menu state and language, the car on
// display (loaded, title, how far its frame has moved since it loaded, its height above the floor, solver
// steps run, body colour, lit lamp parts per group), the light demo's state and the orbit camera's angles and distance.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class camorbit;

class GarageTelemetry : public eng::Component {
 public:
  camorbit* orbit = nullptr;
  eng::Handle<eng::GameObject> room;  // its origin is the floor's top
  void LateUpdate() override;

 private:
  std::vector<eng::Vec3> restPositions_;  // the frame as it loaded (sized once per load)
  long steps_ = 0;
};
