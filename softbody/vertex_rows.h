// Four solver vertices (16-byte SoftBodyVec3) as x, y and z lanes, gathered by index or taken as a run,
// and written back; w carries their padding through unchanged.
#pragma once

#include <cstdint>

#include "softbody/lanes4.h"
#include "softbody/soft_body_solver.h"

#if SOFTBODY_SIMD
namespace vertex_rows {

struct Rows {
  lanes4::F4 x, y, z, w;
};

inline Rows Gather(const SoftBodyVec3* v, const int32_t* idx) {
  Rows r{lanes4::Load(&v[idx[0]].x), lanes4::Load(&v[idx[1]].x), lanes4::Load(&v[idx[2]].x),
         lanes4::Load(&v[idx[3]].x)};
  lanes4::Transpose(r.x, r.y, r.z, r.w);
  return r;
}

inline void Scatter(SoftBodyVec3* v, const int32_t* idx, Rows r) {
  lanes4::Transpose(r.x, r.y, r.z, r.w);
  lanes4::Store(&v[idx[0]].x, r.x);
  lanes4::Store(&v[idx[1]].x, r.y);
  lanes4::Store(&v[idx[2]].x, r.z);
  lanes4::Store(&v[idx[3]].x, r.w);
}

// v[0] to v[3].
inline Rows Load(const SoftBodyVec3* v) {
  static constexpr int32_t kRun[4] = {0, 1, 2, 3};
  return Gather(v, kRun);
}
inline void Store(SoftBodyVec3* v, Rows r) {
  static constexpr int32_t kRun[4] = {0, 1, 2, 3};
  Scatter(v, kRun, r);
}

}  // namespace vertex_rows
#endif
