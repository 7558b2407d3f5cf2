#include "softbody/finite_frame_guard.h"

#include <cmath>

namespace {

bool Finite(const SoftBodyVec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

void FiniteFrameGuard::Reset(const SoftBodySolver& solver) {
  lastPosition_ = solver.Position;
  lastOffset_ = solver.OffsetVector;
  reported = false;
}

bool FiniteFrameGuard::Check(SoftBodySolver& solver) {
  const size_t n = solver.Position.size();
  bool finite = lastPosition_.size() == n;
  for (size_t i = 0; i < n && finite; ++i) finite = Finite(solver.Position[i]) && Finite(solver.Velocity[i]);
  if (finite) {
    std::copy(solver.Position.begin(), solver.Position.end(), lastPosition_.begin());
    lastOffset_ = solver.OffsetVector;
    return false;
  }
  if (lastPosition_.size() != n) return false;  // never reset for this solver: nothing to go back to
  // The pose was taken in the solver coordinates of its frame; shift it into the current ones.
  const eng::Vec3 shift = solver.OffsetVector - lastOffset_;
  for (size_t i = 0; i < n; ++i) {
    solver.Position[i] = lastPosition_[i] + shift;
    solver.SavedPosition[i] = solver.Position[i];
    solver.Velocity[i] = eng::Vec3(0);
  }
  for (int s = 0; s < solver.springCount(); ++s)
    if (!std::isfinite(solver.RestLength(s))) solver.SetRestLength(s, solver.springsCold[s].startLength);
  return true;
}
