// Vector arithmetic of the solver with a fixed order of float operations. The solver and the benchmark's
// reference transcription both use these, so the two give bit-identical results whatever their layout.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace sbm {

using eng::Vec3;

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float SqrMagnitude(const Vec3& a) { return Dot(a, a); }
inline float Magnitude(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Mul(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 Div(const Vec3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
// Unit vector, or zero when the length is at most 0.00001.
inline Vec3 Normalized(const Vec3& a) {
  float m = Magnitude(a);
  return m > 0.00001f ? Div(a, m) : Vec3(0, 0, 0);
}

}  // namespace sbm
