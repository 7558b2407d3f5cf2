/*
 * Generates a wheel as point masses and springs around an axle given by two frame vertices. Ring
 * positions are worked out in car-root local space and turned into world positions only when each
 * vertex record is made. Vertices must exist before springs, because the spring table addresses
 * them by their place in the push order. The result owns its vertices and springs through shared
 * pointers, while the springs and the wheel definition refer to vertices by raw pointer, so the
 * vertices must outlive both.
 */
#include "carmods/soft_body_wheel_builder.h"

#include <cmath>
#include <limits>

#include "softbody/soft_body_math.h"

using eng::Vec3;

std::shared_ptr<SoftBodyVertex2> CreateNewVertex(const eng::Mat4& m, const Vec3& localPosition, float mass,
                                                 float friction, VertexMaterialTypeEnum materialType) {
  auto v = std::make_shared<SoftBodyVertex2>();
  v->Position = eng::TransformPoint(m, localPosition);
  v->Mass = mass;
  v->Friction = friction;
  v->MaterialType = materialType;
  return v;
}

std::shared_ptr<SoftBodySpring2> CreateNewEdge(SoftBodyVertex2* point1, SoftBodyVertex2* point2, float spring,
                                               bool isDeform) {
  auto s = std::make_shared<SoftBodySpring2>();
  s->VertexA = point1;
  s->VertexB = point2;
  s->Spring = spring;
  s->IsDeform = isDeform;
  return s;
}

// The sign cancels the direction of the axle vector used as rotation axis, so the ring runs the
// same way round x whichever axle point comes first.
float WheelTurningSign(const Vec3& p1, const Vec3& p2) { return p1.x < p2.x ? -360.0f : 360.0f; }

float WheelForceFactor(float tireRadius) { return 0.32f / tireRadius; }

// Step k covers two ring positions: W(4k) is rim on side A, +1 tyre on B, +2 rim on B, +3 tyre on
// A. Rigid rows join rim and axle only; every other row has a tyre end. The modulo closes the
// ring: for k = 15, w + 11 = 71 becomes 7.
std::array<WheelSpringRow, 20> WheelSpringRows(int k) {
  const int w = 4 * k;
  constexpr int P1 = -1, P2 = -2;
  auto W = [](int n) { return n % 64; };
  return {{{P1, W(w), true},          {P2, W(w + 2), true},         {P2, W(w), true},
           {P1, W(w + 2), true},      {W(w), W(w + 2), true},       {W(w + 2), W(w + 4), true},
           {W(w), W(w + 4), true},    {W(w + 2), W(w + 6), true},   {W(w), W(w + 3), false},
           {W(w + 4), W(w + 3), false}, {W(w + 2), W(w + 1), false}, {W(w + 2), W(w + 5), false},
           {W(w + 1), W(w + 5), false}, {W(w + 3), W(w + 7), false}, {W(w), W(w + 1), false},
           {W(w + 2), W(w + 3), false}, {W(w + 1), W(w + 3), false}, {W(w + 3), W(w + 5), false},
           {W(w + 1), W(w + 9), false}, {W(w + 3), W(w + 11), false}}};
}

SoftBodyGeneratedWheel GenerateSoftBodyWheel(const eng::Mat4& L, const Vec3& p1, const Vec3& p2,
                                             SoftBodyVertex2* point1, SoftBodyVertex2* point2,
                                             const SoftBodyWheelParams& prm) {
  SoftBodyGeneratedWheel out;
  const Vec3 d = p2 - p1;
  // An axle too short to have a direction gives zero here and for r below, so all 64 vertices land
  // on the midpoint rather than dividing by zero.
  const Vec3 u = sbm::Magnitude(d) > 0.00001f ? sbm::Div(d, sbm::Magnitude(d)) : Vec3(0);
  const Vec3 m = sbm::Mul(p1 + p2, 0.5f);
  // Side A is the wheel's outer side (away from the car's centre plane x = 0). The drive needs the
  // same axle direction on every wheel, so on one side of the car the first axle vertex is the inner
  // one; its rings are then laid out mirrored, which makes the right wheels mirror images of the left
  // ones instead of shifted copies (a shifted copy drives and rolls off-centre the same way on both
  // sides, and the car pulls to one side).
  const bool mirrored = m.x * u.x > 0;
  const float outward = mirrored ? -1.0f : 1.0f;
  const Vec3 sideA = m - sbm::Mul(u, outward * prm.width / 2);
  const Vec3 sideB = m + sbm::Mul(u, outward * prm.width / 2);
  // Perpendicular to d, since the dot product -d.z * d.x + d.x * d.z is 0.
  const Vec3 b(-d.z, 0, d.x);
  const float sign = WheelTurningSign(p1, p2);
  const bool axisOk = sbm::Magnitude(d) > 0.00001f;
  out.vertices.reserve(64);
  for (int i = 0; i < 32; ++i) {
    Vec3 r(0);
    if (axisOk) r = sbm::Normalized(eng::AngleAxis(sign * static_cast<float>(i) / 32.0f, d) * b);
    const bool even = i % 2 == 0;
    const Vec3 rim = (even ? sideA : sideB) + sbm::Mul(r, prm.discRadius);
    const Vec3 tyre = (even ? sideB : sideA) + sbm::Mul(r, prm.tireRadius);
    out.vertices.push_back(CreateNewVertex(L, rim, 0.025f, 200, VertexMaterialTypeEnum::Metal));
    out.vertices.push_back(CreateNewVertex(L, tyre, 0.025f, 2500, VertexMaterialTypeEnum::Rubber));
  }
  const float inf = std::numeric_limits<float>::infinity();
  out.springs.reserve(320);
  for (int k = 0; k < 16; ++k) {
    for (const WheelSpringRow& row : WheelSpringRows(k)) {
      auto end = [&](int n) -> SoftBodyVertex2* {
        // Mirroring swaps the axle ends too, so the table's P1 stays the one on side A.
        if (n == -1) return mirrored ? point2 : point1;
        if (n == -2) return mirrored ? point1 : point2;
        return out.vertices[n].get();
      };
      out.springs.push_back(CreateNewEdge(end(row.a), end(row.b), row.rigid ? inf : 150000.0f, false));
    }
  }
  // Kept in the caller's order, even when mirrored.
  out.def.Point1 = point1;
  out.def.Point2 = point2;
  out.def.Vertices.resize(32);
  for (const auto& v : out.vertices) out.def.Ring.push_back(v.get());
  for (int j = 0; j < 16; ++j) {
    out.def.Vertices[2 * j] = out.vertices[4 * j].get();
    out.def.Vertices[2 * j + 1] = out.vertices[4 * j + 1].get();
  }
  // A radius of 0.32 leaves the ratios unchanged; 0.64 halves them.
  const float f = WheelForceFactor(prm.tireRadius);
  out.def.MotorForce = prm.torqueRatio * f;
  out.def.BrakeForce = prm.brakeRatio * f;
  out.def.HandbrakeForce = prm.handbrakeRatio * f;
  return out;
}
