// FiniteFrameGuard: the last line of defence against a frame that blows up in play. The mod readers
// reject the numbers known to break the solver, but a frame can still find a way to NaN or infinity
// (a stiff spring between two feather-light vertices, a crash at absurd speed). Once a frame, after the
// steps, the guard either remembers the pose (every position finite) or puts the frame back at the
// last finite pose: velocities zero, rest lengths that went non-finite back to their start lengths.
// The pose buffer is sized at Reset; nothing is allocated afterwards.
#pragma once

#include <vector>

#include "softbody/soft_body_solver.h"

class FiniteFrameGuard {
 public:
  // For a freshly built solver: its current pose is the first finite one.
  void Reset(const SoftBodySolver& solver);
  // True when the frame was non-finite and has been put back.
  bool Check(SoftBodySolver& solver);
  // Whether a put-back happened since Reset (the red line is written once per car).
  bool reported = false;

 private:
  std::vector<SoftBodyVec3> lastPosition_;
  eng::Vec3 lastOffset_{0, 0, 0};
};
