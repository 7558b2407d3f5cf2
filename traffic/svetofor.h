// Svetofor: a traffic light controller. Its clock runs through four phases (group 1 goes, all stop,
// group 2 goes, all stop); each phase lights one group of lamp objects, and every frame the stop
// waypoints of the two approach groups get their stop flags from the phase.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "traffic/point_next.h"

class Svetofor : public eng::Component {
 public:
  float t1 = 15, t2 = 16, t3 = 31, t4 = 32;  // phase ends, seconds
  float time = 0;                             // cycle clock, seconds
  int16_t n = -1, lastn = -1;                 // phase now and before this frame; -1 before the first
  std::vector<eng::Handle<eng::GameObject>> o1, o2, o3, o4;  // lamp groups lit in phases 0..3
  bool ocher1 = false, ocher2 = false;        // approach group 1 / 2 may go
  std::vector<eng::Handle<pointNext>> pnt1, pnt2;
  int i = 0;

  void Start() override;  // the clock starts at a random point of the cycle
  void Update() override;
  // One frame of `dt` seconds: clock, phase, lamps, stop flags.
  void Step(float dt);
};
