// SoftBodyFromPointToTriangle: the geometry shared by the mesh binding and the world collisions.
//
// Every function here has one fixed order of float operations, and the binding's fast search, its
// reference transcription and the tests all call these same functions, so a closest point or a
// crossing computed twice gives the same bits. The per-step helpers are inline: the collision pass calls
// them once per vertex and triangle.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/math.h"

namespace SoftBodyFromPointToTriangle {

using eng::Vec3;

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float SqrMagnitude(const Vec3& a) { return Dot(a, a); }
// Unit vector, or zero when the length is at most 0.00001.
inline Vec3 Normalized(const Vec3& a) {
  const float m = std::sqrt(Dot(a, a));
  return m > 0.00001f ? Vec3(a.x / m, a.y / m, a.z / m) : Vec3(0, 0, 0);
}

// Unit normal of a triangle, zero when |(P2 - P1) x (P3 - P1)| <= 0.00001 (a degenerate triangle).
inline Vec3 TriangleUnitNormal(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  return Normalized(Cross(p2 - p1, p3 - p1));
}
inline bool IsDegenerate(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const Vec3 n = TriangleUnitNormal(p1, p2, p3);
  return n.x == 0 && n.y == 0 && n.z == 0;
}

// X projected on the triangle's plane; X itself when the triangle has no normal.
Vec3 ClosestPointFromPointToPlane(const Vec3& x, const Vec3& p1, const Vec3& p2, const Vec3& p3);
// Closest point of the triangle to X: the plane projection when it lies inside or on an edge, else the
// nearest of the three edge points (first of equal ones in the order P1P2, P2P3, P3P1). A degenerate
// triangle is a segment: only its edge points count.
Vec3 ClosestPointFromPointToTriangle(const Vec3& x, const Vec3& p1, const Vec3& p2, const Vec3& p3);
// Determinant of the 3x3 matrix with columns a, b, c, by cofactor expansion in double precision.
double Determinant(const Vec3& a, const Vec3& b, const Vec3& c);
// (a, b, c) with a*B1 + b*B2 + c*B3 = target, by Cramer's rule in double precision.
Vec3 GetVectorThroughBasisVectors(const Vec3& b1, const Vec3& b2, const Vec3& b3, const Vec3& target);

// Area of the parallelogram spanned by a and b, in double precision. The radicand is clamped at 0: for
// nearly parallel vectors rounding can make it a hair negative, and a NaN area would drop a crossing.
inline double ParallelogramArea(const Vec3& a, const Vec3& b) {
  const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
  const double aa = ax * ax + ay * ay + az * az, bb = bx * bx + by * by + bz * bz;
  const double ab = ax * bx + ay * by + az * bz;
  const double r = aa * bb - ab * ab;
  return std::sqrt(r > 0 ? r : 0.0);
}

// Segment point1 -> point2 against a one-sided triangle (front = the side n = (V2-V1) x (V3-V1) points
// to). A hit needs the start on the front side or on the plane and the end strictly behind, and the
// crossing point inside the triangle. On a hit: C the crossing point, Q point2 projected on the plane, A a
// fifth of the penetration depth as a push towards the front side. Degenerate triangles (|n|^2 below the
// smallest positive float) never hit.
//
// This form takes n and w = |n|^2 computed once per triangle by the caller.
inline bool IsLineCrossTriangle(const Vec3& point1, const Vec3& point2, const Vec3& v1, const Vec3& v2,
                                const Vec3& v3, const Vec3& n, float w, Vec3& c, Vec3& q, Vec3& a) {
  if (w < std::numeric_limits<float>::denorm_min()) return false;
  const float d1 = Dot(point1 - v1, n);
  const float d2 = Dot(point2 - v1, n);
  if (!(d1 >= 0 && d2 < 0)) return false;
  c = point1 + (point2 - point1) * (d1 / (d1 - d2));
  const double s = ParallelogramArea(v2 - v1, v3 - v1);
  const double s1 = ParallelogramArea(v1 - c, v2 - c);
  const double s2 = ParallelogramArea(v2 - c, v3 - c);
  const double s3 = ParallelogramArea(v3 - c, v1 - c);
  if (!(std::abs(s1 + s2 + s3 - s) < 0.001 * s)) return false;
  const float k = d2 / w;
  q = point2 - n * k;
  a = n * (-0.2f * k);
  return true;
}
inline bool IsLineCrossTriangle(const Vec3& point1, const Vec3& point2, const Vec3& v1, const Vec3& v2,
                                const Vec3& v3, Vec3& c, Vec3& q, Vec3& a) {
  const Vec3 n = Cross(v2 - v1, v3 - v1);
  return IsLineCrossTriangle(point1, point2, v1, v2, v3, n, Dot(n, n), c, q, a);
}

// Axis-aligned box of a triangle.
inline void GetAABBForTriangle(const Vec3& v1, const Vec3& v2, const Vec3& v3, Vec3& mn, Vec3& mx) {
  mn = glm::min(glm::min(v1, v2), v3);
  mx = glm::max(glm::max(v1, v2), v3);
}
// Two boxes overlap; touching counts.
inline bool IsAABBIntersectAABB(const Vec3& amin, const Vec3& amax, const Vec3& bmin, const Vec3& bmax) {
  return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
         bmin.z <= amax.z;
}
// Box a lies inside box b; equal faces count as inside.
inline bool IsAABBInsideAABB(const Vec3& amin, const Vec3& amax, const Vec3& bmin, const Vec3& bmax) {
  return amin.x >= bmin.x && amax.x <= bmax.x && amin.y >= bmin.y && amax.y <= bmax.y && amin.z >= bmin.z &&
         amax.z <= bmax.z;
}
inline bool IsVertexInsideAABB(const Vec3& p, const Vec3& mn, const Vec3& mx) {
  return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

// Separating-axis test of one axis (a triangle edge crossed with a box axis): true when the triangle's
// projection (corners relative to the box centre) lies outside the box's projected radius.
inline bool TestingAxis(const Vec3& axis, const Vec3& t0, const Vec3& t1, const Vec3& t2, const Vec3& half) {
  const float p0 = Dot(t0, axis), p1 = Dot(t1, axis), p2 = Dot(t2, axis);
  const float r = half.x * std::abs(axis.x) + half.y * std::abs(axis.y) + half.z * std::abs(axis.z);
  const float lo = std::min(p0, std::min(p1, p2)), hi = std::max(p0, std::max(p1, p2));
  return lo > r || hi < -r;
}

// True when all eight box corners lie strictly on one side of the triangle's plane. The extreme corners
// along the normal stand for all eight.
inline bool IsVerticesGroupColliderCrossTrianglePlane(const Vec3& normal, const Vec3& t0, const Vec3& half) {
  Vec3 vmin, vmax;
  for (int i = 0; i < 3; ++i) {
    if (normal[i] > 0) {
      vmin[i] = -half[i] - t0[i];
      vmax[i] = half[i] - t0[i];
    } else {
      vmin[i] = half[i] - t0[i];
      vmax[i] = -half[i] - t0[i];
    }
  }
  return Dot(normal, vmin) > 0 || Dot(normal, vmax) < 0;
}

// Triangle against axis-aligned box (separating axes: the three box axes, the triangle's plane and the
// nine edge-by-axis cross products). True when they overlap.
inline bool IsVerticesGroupColliderCrossTriangle(const Vec3& bmin, const Vec3& bmax, const Vec3& v1,
                                                 const Vec3& v2, const Vec3& v3) {
  for (int i = 0; i < 3; ++i) {
    if (v1[i] < bmin[i] && v2[i] < bmin[i] && v3[i] < bmin[i]) return false;
    if (v1[i] > bmax[i] && v2[i] > bmax[i] && v3[i] > bmax[i]) return false;
  }
  const Vec3 center = (bmin + bmax) * 0.5f;
  const Vec3 half = (bmax - bmin) * 0.5f;
  const Vec3 t0 = v1 - center, t1 = v2 - center, t2 = v3 - center;
  const Vec3 e0 = t1 - t0, e1 = t2 - t1, e2 = t0 - t2;
  if (IsVerticesGroupColliderCrossTrianglePlane(Cross(e0, e1), t0, half)) return false;
  const Vec3 edges[3] = {e0, e1, e2};
  for (const Vec3& e : edges) {
    if (TestingAxis(Vec3(0, -e.z, e.y), t0, t1, t2, half)) return false;  // x axis cross e
    if (TestingAxis(Vec3(e.z, 0, -e.x), t0, t1, t2, half)) return false;  // y axis cross e
    if (TestingAxis(Vec3(-e.y, e.x, 0), t0, t1, t2, half)) return false;  // z axis cross e
  }
  return true;
}

}  // namespace SoftBodyFromPointToTriangle
