// The spring pass's turn taken back (yaw_balance.h): four vertices at a time in vector lanes, the
// vertices after the last whole four one by one, each term into the lane of its vertex.
#include "softbody/lanes4.h"
#include "softbody/soft_body_solver.h"
#include "softbody/vertex_rows.h"

using eng::Vec3;
using SV = SoftBodyVec3;

namespace {
#if SOFTBODY_SIMD
constexpr bool kVectorLanes = true;
#else
constexpr bool kVectorLanes = false;
#endif
}  // namespace

#if SOFTBODY_SIMD
namespace {

namespace l4 = lanes4;
using lanes4::F4;

using Lanes3 = vertex_rows::Rows;
using vertex_rows::Gather;
using vertex_rows::Scatter;

inline F4 Gather1(const float* a, const int32_t* idx) {
  return l4::Make(a[idx[0]], a[idx[1]], a[idx[2]], a[idx[3]]);
}

struct Axis4 {
  F4 x, y, z;
  explicit Axis4(const Vec3& a) : x(l4::Splat(a.x)), y(l4::Splat(a.y)), z(l4::Splat(a.z)) {}
};

// sbm::YawFactor lane by lane: (r x move) . axis.
inline F4 YawFactor4(const Lanes3& r, const Lanes3& m, const Axis4& a) {
  const F4 cx = l4::Sub(l4::Mul(r.y, m.z), l4::Mul(r.z, m.y));
  const F4 cy = l4::Sub(l4::Mul(r.z, m.x), l4::Mul(r.x, m.z));
  const F4 cz = l4::Sub(l4::Mul(r.x, m.y), l4::Mul(r.y, m.x));
  return l4::Add(l4::Add(l4::Mul(cx, a.x), l4::Mul(cy, a.y)), l4::Mul(cz, a.z));
}

// sbm::InertiaFactor lane by lane.
inline F4 InertiaFactor4(const Lanes3& r, const Axis4& a) {
  const F4 along = l4::Add(l4::Add(l4::Mul(r.x, a.x), l4::Mul(r.y, a.y)), l4::Mul(r.z, a.z));
  const F4 rr = l4::Add(l4::Add(l4::Mul(r.x, r.x), l4::Mul(r.y, r.y)), l4::Mul(r.z, r.z));
  return l4::Sub(rr, l4::Mul(along, along));
}

inline Lanes3 Minus(const Lanes3& a, const Lanes3& b) {
  return {l4::Sub(a.x, b.x), l4::Sub(a.y, b.y), l4::Sub(a.z, b.z), a.w};
}

inline Lanes3 MinusCentre(const Lanes3& a, const Axis4& c) {
  return {l4::Sub(a.x, c.x), l4::Sub(a.y, c.y), l4::Sub(a.z, c.z), a.w};
}

// Sums of mass x factor in four double lanes (lanes 0 and 1 in `low`, 2 and 3 in `high`). A vertex of no
// mass share weighs 0 and adds +-0, which changes no sum, as the scalar code's skipping it.
struct WeightedSum4 {
  lanes4::D2 low = lanes4::ZeroD(), high = lanes4::ZeroD();
  void Add(F4 factor, F4 mass) {
    low = l4::AddD(low, l4::MulD(l4::LowToDouble(mass), l4::LowToDouble(factor)));
    high = l4::AddD(high, l4::MulD(l4::HighToDouble(mass), l4::HighToDouble(factor)));
  }
  void Into(sbm::YawLanes<double>& sum) const {
    l4::StoreD(&sum.lane[0], low);
    l4::StoreD(&sum.lane[2], high);
  }
};

inline F4 MassOfMovable(const float* share, const float* mass) {
  return l4::And(l4::Greater(l4::LoadU(share), l4::Zero()), l4::LoadU(mass));
}

// The same for the four vertices at `idx`.
inline F4 MassOfMovableAt(const float* share, const float* mass, const int32_t* idx) {
  return l4::And(l4::Greater(Gather1(share, idx), l4::Zero()), Gather1(mass, idx));
}

// The turn's move (sbm::YawMove: (axis x r) x -turn) added where `movable`; elsewhere `from` keeps its bits.
inline Lanes3 Turned(const Lanes3& from, const Lanes3& r, const Axis4& a, F4 minusTurn, F4 movable) {
  const F4 mx = l4::Mul(l4::Sub(l4::Mul(a.y, r.z), l4::Mul(a.z, r.y)), minusTurn);
  const F4 my = l4::Mul(l4::Sub(l4::Mul(a.z, r.x), l4::Mul(a.x, r.z)), minusTurn);
  const F4 mz = l4::Mul(l4::Sub(l4::Mul(a.x, r.y), l4::Mul(a.y, r.x)), minusTurn);
  return {l4::Select(movable, l4::Add(from.x, mx), from.x), l4::Select(movable, l4::Add(from.y, my), from.y),
          l4::Select(movable, l4::Add(from.z, mz), from.z), from.w};
}

}  // namespace
#endif

sbm::YawBalance SoftBodySolver::YawBeforeSpringPass() const {
  sbm::YawBalance b;
  b.axis = sbm::Normalized(settings.g);
  const size_t n = Position.size();
  const SV* saved = SavedPosition.data();
  const SV* pos = Position.data();
  const float* share = yawShare_.data();
  const float* mass = Mass.data();
  const size_t whole = kVectorLanes ? n & ~size_t{3} : 0;

  sbm::YawLanes<Vec3> centre;
#if SOFTBODY_SIMD
  {
    // A vertex of no share adds 0 x its position: +-0, which changes no sum.
    F4 lane[4] = {l4::Zero(), l4::Zero(), l4::Zero(), l4::Zero()};
    for (size_t i = 0; i < whole; i += 4)
      for (int k = 0; k < 4; ++k)
        lane[k] = l4::Add(lane[k], l4::Mul(l4::Load(&saved[i + k].x), l4::Splat(share[i + k])));
    for (int k = 0; k < 4; ++k) {
      alignas(16) float v[4];
      l4::Store(v, lane[k]);
      centre.lane[k] = Vec3(v[0], v[1], v[2]);
    }
  }
#endif
  for (size_t i = whole; i < n; ++i)
    if (share[i] > 0) sbm::AddToCentre(centre, i, share[i], saved[i]);
  b.centre = centre.Sum();

  sbm::YawLanes<double> momentum, inertia;
#if SOFTBODY_SIMD
  {
    const Axis4 c(b.centre), a(b.axis);
    WeightedSum4 m4, i4;
    for (size_t i = 0; i < whole; i += 4) {
      const Lanes3 s = vertex_rows::Load(saved + i), r = MinusCentre(s, c);
      const F4 m = MassOfMovable(share + i, mass + i);
      m4.Add(YawFactor4(r, Minus(vertex_rows::Load(pos + i), s), a), m);
      i4.Add(InertiaFactor4(r, a), m);
    }
    m4.Into(momentum);
    i4.Into(inertia);
  }
#endif
  for (size_t i = whole; i < n; ++i)
    if (share[i] > 0) {
      momentum.Add(i, sbm::YawMomentumOf(b, mass[i], saved[i], pos[i]));
      inertia.Add(i, sbm::YawInertiaOf(b, mass[i], saved[i]));
    }
  b.momentum = momentum.Sum();
  b.inertia = inertia.Sum();
  return b;
}

void SoftBodySolver::CancelSpringPassYaw(const sbm::YawBalance& b) {
  if (!(b.inertia > 0)) return;
  const size_t n = Position.size();
  const SV* saved = SavedPosition.data();
  SV* pos = Position.data();
  const float* share = yawShare_.data();
  const float* mass = Mass.data();
  const size_t whole = kVectorLanes ? n & ~size_t{3} : 0;

  sbm::YawLanes<double> after;
#if SOFTBODY_SIMD
  const Axis4 c(b.centre), a(b.axis);
  {
    WeightedSum4 a4;
    for (size_t i = 0; i < whole; i += 4) {
      const Lanes3 s = vertex_rows::Load(saved + i);
      a4.Add(YawFactor4(MinusCentre(s, c), Minus(vertex_rows::Load(pos + i), s), a), MassOfMovable(share + i, mass + i));
    }
    a4.Into(after);
  }
#endif
  for (size_t i = whole; i < n; ++i)
    if (share[i] > 0) after.Add(i, sbm::YawMomentumOf(b, mass[i], saved[i], pos[i]));
  const double excess = sbm::YawExcess(b, after.Sum(), yawOwed_);
  const float turn = sbm::YawTurn(b, excess);
  yawOwed_ = excess;
  if (turn == 0) return;

  sbm::YawLanes<double> moved;
#if SOFTBODY_SIMD
  WeightedSum4 moved4;
  const F4 minusTurn = l4::Splat(-turn);
  for (size_t i = 0; i < whole; i += 4) {
    const Lanes3 r = MinusCentre(vertex_rows::Load(saved + i), c), from = vertex_rows::Load(pos + i);
    const F4 movable = l4::Greater(l4::LoadU(share + i), l4::Zero());
    const Lanes3 to = Turned(from, r, a, minusTurn, movable);
    vertex_rows::Store(pos + i, to);
    moved4.Add(YawFactor4(r, Minus(to, from), a), l4::And(movable, l4::LoadU(mass + i)));
  }
  moved4.Into(moved);
#endif
  for (size_t i = whole; i < n; ++i)
    if (share[i] > 0) {
      const Vec3 from = pos[i];
      pos[i] += sbm::YawMove(b, turn, saved[i]);
      moved.Add(i, sbm::YawMomentumOfMove(b, mass[i], saved[i], from, pos[i]));
    }
  // What the moves, rounded to float positions, did not take back stays owed to the next step.
  yawOwed_ = excess + moved.Sum();
}

// A ring's spin: the same balance about the axle line through the hub (the axle points' midpoint, where
// the springs holding the ring have no moment), with the moves taken relative to the hub's, so a ring
// carried along by its axle has no spin. Its sums run in four lanes by the vertex's place in the ring.
Vec3 SoftBodySolver::HubMove(size_t r) const {
  const int a = ringA_[r], b = ringB_[r];
  return sbm::Mul(Position[a] + Position[b], 0.5f) - sbm::Mul(SavedPosition[a] + SavedPosition[b], 0.5f);
}

double SoftBodySolver::RingSpin(size_t r, const sbm::YawBalance& b) const {
  const Vec3 hubMove = HubMove(r);
  const SV* saved = SavedPosition.data();
  const SV* pos = Position.data();
  const int32_t begin = ringStart_[r], end = ringStart_[r + 1];
  sbm::YawLanes<double> spin;
  int32_t k = begin;
#if SOFTBODY_SIMD
  {
    const Axis4 c(b.centre), a(b.axis), hub(hubMove);
    WeightedSum4 s4;
    for (; k + 4 <= end; k += 4) {
      const int32_t* idx = &ringVertex_[k];
      const Lanes3 s = Gather(saved, idx);
      const F4 m = MassOfMovableAt(massShare_.data(), Mass.data(), idx);
      s4.Add(YawFactor4(MinusCentre(s, c), Minus(MinusCentre(Gather(pos, idx), hub), s), a), m);
    }
    s4.Into(spin);
  }
#endif
  for (; k < end; ++k)
    if (const int i = ringVertex_[k]; massShare_[i] > 0)
      spin.Add(k - begin, sbm::YawMomentumOf(b, Mass[i], saved[i], pos[i] - hubMove));
  return spin.Sum();
}

void SoftBodySolver::RingSpinsBeforeSpringPass() {
  const SV* saved = SavedPosition.data();
  for (size_t r = 0; r < ringA_.size(); ++r) {
    sbm::YawBalance& b = ringSpin_[r];
    b = sbm::YawBalance{};
    if (ringTurned_[r]) continue;  // left to TurnWheelRings and the contact
    b.axis = sbm::Normalized(saved[ringB_[r]] - saved[ringA_[r]]);
    b.centre = sbm::Mul(saved[ringA_[r]] + saved[ringB_[r]], 0.5f);
    const int32_t begin = ringStart_[r], end = ringStart_[r + 1];
    sbm::YawLanes<double> inertia;
    int32_t k = begin;
#if SOFTBODY_SIMD
    {
      const Axis4 c(b.centre), a(b.axis);
      WeightedSum4 i4;
      for (; k + 4 <= end; k += 4) {
        const int32_t* idx = &ringVertex_[k];
        const F4 m = MassOfMovableAt(massShare_.data(), Mass.data(), idx);
        i4.Add(InertiaFactor4(MinusCentre(Gather(saved, idx), c), a), m);
      }
      i4.Into(inertia);
    }
#endif
    for (; k < end; ++k)
      if (const int i = ringVertex_[k]; massShare_[i] > 0) inertia.Add(k - begin, sbm::YawInertiaOf(b, Mass[i], saved[i]));
    b.inertia = inertia.Sum();
    b.momentum = RingSpin(r, b);
  }
}

void SoftBodySolver::CancelSpringPassRingSpins() {
  const SV* saved = SavedPosition.data();
  SV* pos = Position.data();
  for (size_t r = 0; r < ringA_.size(); ++r) {
    const sbm::YawBalance& b = ringSpin_[r];
    if (!(b.inertia > 0)) continue;
    double& owed = ringSpinOwed_[r];
    owed = sbm::YawExcess(b, RingSpin(r, b), owed);
    const float turn = sbm::YawTurn(b, owed);
    if (turn == 0) continue;
    const int32_t begin = ringStart_[r], end = ringStart_[r + 1];
    sbm::YawLanes<double> moved;
    int32_t k = begin;
#if SOFTBODY_SIMD
    if (ringDistinct_[r]) {  // four at a time writes each vertex once
      const Axis4 c(b.centre), a(b.axis);
      const F4 minusTurn = l4::Splat(-turn);
      WeightedSum4 moved4;
      for (; k + 4 <= end; k += 4) {
        const int32_t* idx = &ringVertex_[k];
        const Lanes3 r4 = MinusCentre(Gather(saved, idx), c), from = Gather(pos, idx);
        const F4 movable = l4::Greater(Gather1(massShare_.data(), idx), l4::Zero());
        const Lanes3 to = Turned(from, r4, a, minusTurn, movable);
        Scatter(pos, idx, to);
        moved4.Add(YawFactor4(r4, Minus(to, from), a), l4::And(movable, Gather1(Mass.data(), idx)));
      }
      moved4.Into(moved);
    }
#endif
    for (; k < end; ++k)
      if (const int i = ringVertex_[k]; massShare_[i] > 0) {
        const Vec3 from = pos[i];
        pos[i] += sbm::YawMove(b, turn, saved[i]);
        moved.Add(k - begin, sbm::YawMomentumOfMove(b, Mass[i], saved[i], from, pos[i]));
      }
    owed += moved.Sum();
  }
}
