// Engine math conventions: left-handed, Y up, Z forward, angles in degrees.
// Euler angles (x, y, z) apply Z first, then X, then Y: q = Ry * Rx * Rz. Quaternion arithmetic is the
// ordinary one (a positive Y turn takes +Z towards +X), so the handedness only shows in how the axes are
// read, never in the formulas.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

// Rotation from Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
// Rotation by `degrees` about `axis` (any length but zero).
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose +Z looks along `forward` with +Y as close to `up` as possible. A zero forward gives identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Shortest rotation taking direction `from` to direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// Angle in degrees between two directions.
float Angle(const Vec3& a, const Vec3& b);
// Spherical interpolation with t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);

// t wrapped into [0, length).
float Repeat(float t, float length);
// Shortest signed difference from `current` to `target` in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
// Interpolation between angles along the shortest way, t clamped to [0, 1].
float LerpAngle(float a, float b, float t);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
// Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float RoundHalfEven(float v);
int RoundToInt(float v);

// Translation * rotation * scale.
Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
Vec3 TransformPoint(const Mat4& m, const Vec3& p);
Vec3 TransformVector(const Mat4& m, const Vec3& v);

bool IsFinite(const Vec3& v);

}  // namespace eng
