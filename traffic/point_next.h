// pointNext: one waypoint of the traffic graph. Bots drive to it, count themselves on it (`zanyat`)
// and obey its stop flag, which traffic lights and rules rewrite every frame.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class pointNext : public eng::Component {
 public:
  eng::Vec3 pos{0, 0, 0};        // world position, captured at start
  eng::Quat rot{1, 0, 0, 0};     // world rotation, captured at start (spawned bots take it)
  eng::Handle<pointNext> nextL;  // successor turning left
  eng::Handle<pointNext> nextP;  // successor straight on
  eng::Handle<pointNext> nextR;  // successor turning right
  float maxspeed = 60;           // limit for bots heading here (realspeed unit)
  bool stop = false;             // bots must stop here
  int16_t zanyat = 0;            // bots whose target this is; occupied when > 0

  void Awake() override;
  bool HasSuccessor() const { return nextL || nextP || nextR; }
};
