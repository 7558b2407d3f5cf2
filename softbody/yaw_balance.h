// The spring pass only moves the ends of each spring along the spring, in proportion to their inverse
// masses, so every single correction keeps the frame's momentum. One Gauss-Seidel pass over springs that
// fight each other (a crushed frame whose stiff springs can no longer all reach their lengths) moves each
// vertex round a small loop within the step, though, and the loops add up to a turn of the whole frame
// that no force caused: the wreck of a crash turned on the spot at rest, a little more every step, and
// the contacts' friction only slowed it. About the vertical only contacts can change the car's angular
// momentum (gravity and a level ground's push have no moment there), so the step measures it before and
// after the spring pass and turns the frame back by what the pass added. The other two axes are left alone:
// there the ground holds a resting wreck anyway, and a spinning wheel's spin lives there.
//
// Momentum of a step, as the solver's velocities are chords: sum of m (saved - centre) x (position -
// saved), per second, about the axis. The whole frame's sums run in four lanes, vertex i in lane i % 4,
// added up as (0 + 1) + (2 + 3): the solver takes four vertices at a time in vector lanes, the benchmark's
// reference adds the same terms one by one with these helpers, and the two stay bit-identical. The few
// vertices of a broken-off part or of a wheel ring are summed one by one in index order.
// A vertex of no mass share (immovable) adds nothing and is not turned.
#pragma once

#include <algorithm>
#include <cstddef>

#include "softbody/soft_body_math.h"

namespace sbm {

struct YawBalance {
  Vec3 axis{0, 0, 0};    // unit vector along gravity; zero: nothing to keep
  Vec3 centre{0, 0, 0};  // centre of mass of the saved positions
  double momentum = 0;   // sum of m ((saved - centre) x (position - saved)) . axis, before the pass
  double inertia = 0;    // sum of m |saved - centre|^2 across the axis
};

template <class T>
struct YawLanes {
  T lane[4] = {T(0), T(0), T(0), T(0)};
  void Add(size_t vertex, const T& term) { lane[vertex & 3] += term; }
  T Sum() const { return (lane[0] + lane[1]) + (lane[2] + lane[3]); }
};

// A vertex's term of a momentum or inertia sum, from its mass and the float factor measured for it.
inline double Weighted(float mass, float factor) { return static_cast<double>(mass) * static_cast<double>(factor); }

// The float factors, as the vector lanes compute them.
inline float YawFactor(const Vec3& r, const Vec3& move, const Vec3& axis) { return Dot(Cross(r, move), axis); }
inline float InertiaFactor(const Vec3& r, const Vec3& axis) {
  const float along = Dot(r, axis);
  return Dot(r, r) - along * along;
}

// The centre is summed first (share = the vertex's part of the mass).
inline void AddToCentre(YawLanes<Vec3>& centre, size_t vertex, float share, const Vec3& saved) {
  centre.Add(vertex, Mul(saved, share));
}
inline void AddToCentre(YawBalance& b, float share, const Vec3& saved) { b.centre += Mul(saved, share); }

inline double YawMomentumOf(const YawBalance& b, float mass, const Vec3& saved, const Vec3& position) {
  return Weighted(mass, YawFactor(saved - b.centre, position - saved, b.axis));
}

inline double YawInertiaOf(const YawBalance& b, float mass, const Vec3& saved) {
  return Weighted(mass, InertiaFactor(saved - b.centre, b.axis));
}

// Momentum (as YawMomentumOf) the turn has to take back this step, given the momentum `after` the pass
// and what earlier turns still owe. The pass may slow a turning frame (its spin loss acts as a little
// yaw damping, which keeps a fast car on its line), never start or speed up a turn.
inline double YawExcess(const YawBalance& b, double after, double owed) {
  const double kept = b.momentum > 0 ? std::clamp(after, 0.0, b.momentum) : std::clamp(after, b.momentum, 0.0);
  return after - kept + owed;
}

// Turn (radians this step) that takes back `excess`.
inline float YawTurn(const YawBalance& b, double excess) { return static_cast<float>(excess / b.inertia); }

// A vertex's move by that turn about the centre (small angle: the turn is far below a milliradian).
inline Vec3 YawMove(const YawBalance& b, float turn, const Vec3& saved) {
  return Mul(Cross(b.axis, saved - b.centre), -turn);
}

// Momentum of a vertex's actual move from `from` to `to`. A turn's moves are about a float position's
// rounding step (1e-7 m at 1 m from the origin), so rounding kept a share of what the pass added each
// step, always the same way, and a crushed wreck still turned at rest. What the moves really took back is
// summed here and the rest stays owed to the next step, so the turns add up exactly.
inline double YawMomentumOfMove(const YawBalance& b, float mass, const Vec3& saved, const Vec3& from, const Vec3& to) {
  return Weighted(mass, YawFactor(saved - b.centre, to - from, b.axis));
}

}  // namespace sbm
