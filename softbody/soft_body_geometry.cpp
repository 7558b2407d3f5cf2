/*
 * Finds closest points on planes and triangles and solves for coordinates in a three-vector basis.
 * The triangle query tries the plane projection first and uses the edge segments when that falls
 * outside or there is no normal.
 */
#include "softbody/soft_body_geometry.h"

namespace SoftBodyFromPointToTriangle {

namespace {

// p and ref lie on the same side of the line a-b (within the triangle's plane); zero counts as same.
bool SameSide(const Vec3& p, const Vec3& ref, const Vec3& a, const Vec3& b) {
  // Within the plane both cross products run along the normal, so the sign of their dot product
  // compares the sides.
  const Vec3 ab = b - a;
  return Dot(Cross(ab, p - a), Cross(ab, ref - a)) >= 0;
}

Vec3 ClosestPointOnSegment(const Vec3& x, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float l2 = Dot(ab, ab);
  // Written as a negation so that a NaN length also returns a, as a zero length does, before the
  // division.
  if (!(l2 > 0)) return a;
  float t = Dot(x - a, ab) / l2;
  // With a = (0,0,0), b = (2,0,0) and x = (3,1,0), t is 6 / 4 = 1.5, clamped to 1, which gives b.
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return a + ab * t;
}

}  // namespace

Vec3 ClosestPointFromPointToPlane(const Vec3& x, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const Vec3 n = TriangleUnitNormal(p1, p2, p3);
  if (n.x == 0 && n.y == 0 && n.z == 0) return x;
  return x - n * Dot(x - p1, n);
}

Vec3 ClosestPointFromPointToTriangle(const Vec3& x, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const Vec3 n = TriangleUnitNormal(p1, p2, p3);
  if (n.x != 0 || n.y != 0 || n.z != 0) {
    const Vec3 q = x - n * Dot(x - p1, n);
    if (SameSide(q, p3, p1, p2) && SameSide(q, p1, p2, p3) && SameSide(q, p2, p3, p1)) return q;
  }
  const Vec3 c12 = ClosestPointOnSegment(x, p1, p2);
  const Vec3 c23 = ClosestPointOnSegment(x, p2, p3);
  const Vec3 c31 = ClosestPointOnSegment(x, p3, p1);
  Vec3 best = c12;
  float bestD = SqrMagnitude(c12 - x);
  const float d23 = SqrMagnitude(c23 - x);
  if (d23 < bestD) {
    best = c23;
    bestD = d23;
  }
  if (SqrMagnitude(c31 - x) < bestD) best = c31;
  return best;
}

double Determinant(const Vec3& a, const Vec3& b, const Vec3& c) {
  const double a0 = a.x, a1 = a.y, a2 = a.z, b0 = b.x, b1 = b.y, b2 = b.z, c0 = c.x, c1 = c.y, c2 = c.z;
  return a0 * (b1 * c2 - c1 * b2) - b0 * (a1 * c2 - c1 * a2) + c0 * (a1 * b2 - b1 * a2);
}

Vec3 GetVectorThroughBasisVectors(const Vec3& b1, const Vec3& b2, const Vec3& b3, const Vec3& target) {
  // The basis vectors must be linearly independent, because d is the divisor.
  const double d = Determinant(b1, b2, b3);
  return {static_cast<float>(Determinant(target, b2, b3) / d), static_cast<float>(Determinant(b1, target, b3) / d),
          static_cast<float>(Determinant(b1, b2, target) / d)};
}

}  // namespace SoftBodyFromPointToTriangle
