/*
 * Implements rotation, angle and interpolation helpers on top of glm. Angles come in and go out in
 * degrees and become radians only around the trigonometric calls. Several branches catch near-zero
 * lengths and near-parallel directions before a division or normalization breaks down.
 */
#include "engine/core/math.h"

#include <cmath>

namespace eng {

Quat Euler(float x, float y, float z) {
  const Quat qx = glm::angleAxis(x * kDeg2Rad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(y * kDeg2Rad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which belongs to 0.
  if (r >= 360.0f) r -= 360.0f;
  // Values a rounding error below 360 read back as 0, as the engine's own read-back does.
  if (r > 359.9999f) r = 0.0f;
  return r;
}

Vec3 EulerAngles(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  const Vec3 f = q * kForward;
  const Vec3 r = q * kRight;
  const Vec3 u = q * kUp;
  const float sx = glm::clamp(-f.y, -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y, z;
  // From q = Ry * Rx * Rz, f is (sin y cos x, -sin x, cos y cos x), while r.y and u.y are cos x
  // times sin z and cos z. As cos x nears 0, both atan2 calls lose their meaning.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
    z = 0.0f;
    y = std::atan2(-r.z, r.x);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Up parallel to forward: pick any perpendicular right.
    return FromToRotation(kForward, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  Mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = glm::normalize(from), b = glm::normalize(to);
  const float d = glm::dot(a, b);
  if (d >= 1.0f - 1e-7f) return Quat(1, 0, 0, 0);
  // Opposite directions have a zero cross product, so any axis perpendicular to a serves for the
  // half turn; kUp steps in when a lies along kRight.
  if (d <= -1.0f + 1e-7f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const Vec3 c = glm::cross(a, b);
  // 1 + d and the cross product are the cosine and sine parts of the half angle times one common
  // factor, which normalizing removes. Forward to right: d = 0, c = (0, 1, 0), a 90 degree turn
  // about Y.
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
  const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (den < 1e-15f) return 0.0f;
  return std::acos(glm::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Repeat(float t, float length) {
  return glm::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// From 350 to 10, Repeat(-340, 360) gives 20; from 10 to 350 it gives 340, which becomes -20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  // The result is not wrapped: halfway from 350 to 10 is 350 + 20 * 0.5 = 360.
  return a + d * Clamp01(t);
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float RoundHalfEven(float v) { return std::nearbyint(v); }  // default rounding mode is to-nearest-even
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so scale
  // acts before rotation.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.0f);
  return m;
}

Vec3 TransformPoint(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }
Vec3 TransformVector(const Mat4& m, const Vec3& v) { return Vec3(m * Vec4(v, 0.0f)); }

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace eng
