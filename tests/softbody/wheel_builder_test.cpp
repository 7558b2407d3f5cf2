// The generated soft-body wheel: vertex layout, spring table with its wrap-around, sign and force rules.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "carmods/soft_body_wheel_builder.h"
#include "softbody/soft_body_math.h"

namespace {
struct Axle {
  SoftBodyVertex2 a, b;
  SoftBodyGeneratedWheel Build(eng::Vec3 p1, eng::Vec3 p2, SoftBodyWheelParams prm = {}) {
    a.Position = p1;
    b.Position = p2;
    return GenerateSoftBodyWheel(eng::Mat4(1), p1, p2, &a, &b, prm);
  }
};
}  // namespace

TEST(SoftBodyWheelBuild, RingsAlternateSidesAndMaterials) {
  // Side A is the wheel's outer side, whichever axle vertex comes first.
  struct Case {
    float x1, x2, sideA, sideB;
  } cases[] = {{0.87f, 0.57f, 0.82f, 0.62f}, {-0.57f, -0.87f, -0.82f, -0.62f}, {0, 1, 0.6f, 0.4f}};
  for (const Case& c : cases) {
    Axle axle;
    SoftBodyWheelParams prm;
    prm.width = 0.2f;
    auto w = axle.Build({c.x1, 0.5f, 0}, {c.x2, 0.5f, 0}, prm);
    ASSERT_EQ(w.vertices.size(), 64u);
    ASSERT_EQ(w.springs.size(), 320u);
    const eng::Vec3 centre((c.x1 + c.x2) / 2, 0.5f, 0);
    for (int n = 0; n < 64; ++n) {
      const auto& v = *w.vertices[n];
      const bool rim = n % 2 == 0;
      // Groups of four: rim A, tyre B, rim B, tyre A.
      const bool sideA = n % 4 == 0 || n % 4 == 3;
      EXPECT_FLOAT_EQ(v.Mass, 0.025f);
      EXPECT_EQ(v.MaterialType, rim ? VertexMaterialTypeEnum::Metal : VertexMaterialTypeEnum::Rubber);
      EXPECT_EQ(v.Friction, rim ? 200.0f : 2500.0f);
      EXPECT_NEAR(v.Position.x, sideA ? c.sideA : c.sideB, 1e-6f) << c.x1 << " " << n;
      const eng::Vec3 radial = v.Position - centre - eng::Vec3(v.Position.x - centre.x, 0, 0);
      EXPECT_NEAR(sbm::Magnitude(radial), rim ? 0.22f : 0.32f, 1e-5f) << n;
    }
    for (const auto& s : w.springs) {
      EXPECT_FALSE(s->IsDeform);
      EXPECT_EQ(s->IDInGlobalList, -1);
    }
    // Driven vertices: the rim and tyre vertices of the even steps.
    ASSERT_EQ(w.def.Vertices.size(), 32u);
    EXPECT_EQ(w.def.Vertices[6], w.vertices[12].get());
    EXPECT_EQ(w.def.Vertices[7], w.vertices[13].get());
  }
}

// Both wheels of an axle have their first axle vertex on the car's left (+x), so the drive pushes both
// forward. The right wheel is then the left one's mirror image: vertex n at the mirrored position, and
// spring k joining the mirror images of the left wheel's spring k (its rows to the axle vertices swap
// their ends), so the solver's pass treats both alike.
TEST(SoftBodyWheelBuild, RightWheelMirrorsTheLeftOne) {
  Axle leftAxle, rightAxle;
  auto left = leftAxle.Build({0.87f, 0.32f, 1.2f}, {0.57f, 0.32f, 1.2f});
  auto right = rightAxle.Build({-0.57f, 0.32f, 1.2f}, {-0.87f, 0.32f, 1.2f});
  std::map<const SoftBodyVertex2*, const SoftBodyVertex2*> mirror = {{&leftAxle.a, &rightAxle.b},
                                                                     {&leftAxle.b, &rightAxle.a}};
  for (int n = 0; n < 64; ++n) {
    const eng::Vec3 p = left.vertices[n]->Position, q = right.vertices[n]->Position;
    EXPECT_NEAR(q.x, -p.x, 1e-6f) << n;
    EXPECT_NEAR(q.y, p.y, 1e-6f) << n;
    EXPECT_NEAR(q.z, p.z, 1e-6f) << n;
    mirror[left.vertices[n].get()] = right.vertices[n].get();
  }
  for (int k = 0; k < 320; ++k) {
    EXPECT_EQ(mirror[left.springs[k]->VertexA], right.springs[k]->VertexA) << k;
    EXPECT_EQ(mirror[left.springs[k]->VertexB], right.springs[k]->VertexB) << k;
    EXPECT_EQ(left.springs[k]->Spring, right.springs[k]->Spring) << k;
  }
  EXPECT_EQ(right.def.Point1, &rightAxle.a);
  EXPECT_EQ(right.def.Point2, &rightAxle.b);
}

TEST(SoftBodyWheelBuild, SpringTableOrderAndWrapAround) {
  Axle axle;
  auto w = axle.Build({1, 0, 0}, {0, 0, 0});
  auto W = [&](int n) { return w.vertices[n % 64].get(); };
  // Step 1, rows 1, 2, 9 and 20.
  EXPECT_EQ(w.springs[20]->VertexA, &axle.a);
  EXPECT_EQ(w.springs[20]->VertexB, W(4));
  EXPECT_EQ(w.springs[21]->VertexA, &axle.b);
  EXPECT_EQ(w.springs[21]->VertexB, W(6));
  EXPECT_EQ(w.springs[28]->Spring, 150000.0f);
  EXPECT_TRUE(std::isinf(w.springs[27]->Spring));
  // Last step: rows 19 and 20 wrap to W(5) and W(7).
  EXPECT_EQ(w.springs[15 * 20 + 18]->VertexA, W(61));
  EXPECT_EQ(w.springs[15 * 20 + 18]->VertexB, W(5));
  EXPECT_EQ(w.springs[15 * 20 + 19]->VertexA, W(63));
  EXPECT_EQ(w.springs[15 * 20 + 19]->VertexB, W(7));
}

TEST(SoftBodyWheelBuild, SignAndForceRules) {
  EXPECT_EQ(WheelTurningSign({0, 0, 0}, {1, 0, 0}), -360.0f);
  EXPECT_EQ(WheelTurningSign({1, 0, 0}, {0, 0, 0}), 360.0f);
  EXPECT_EQ(WheelTurningSign({1, 0, 0}, {1, 0, 5}), 360.0f);  // same x
  struct Case {
    float tire, torque, motor;
  } cases[] = {{0.32f, 0.5f, 0.5f}, {0.64f, 0.5f, 0.25f}};
  for (const Case& c : cases) {
    Axle axle;
    SoftBodyWheelParams prm;
    prm.tireRadius = c.tire;
    prm.torqueRatio = c.torque;
    prm.brakeRatio = 1;
    prm.handbrakeRatio = 2;
    auto w = axle.Build({0, 0, 0}, {1, 0, 0}, prm);
    EXPECT_FLOAT_EQ(w.def.MotorForce, c.motor);
    EXPECT_FLOAT_EQ(w.def.BrakeForce, 0.32f / c.tire);
    EXPECT_FLOAT_EQ(w.def.HandbrakeForce, 0.64f / c.tire);
  }
  // The two signs turn the ring opposite ways: step 1 of each lies on the other side of the spoke.
  Axle left, right;
  auto a = left.Build({0, 0, 0}, {1, 0, 0});
  auto b = right.Build({1, 0, 0}, {0, 0, 0});
  EXPECT_NEAR(a.vertices[2]->Position.y, -b.vertices[2]->Position.y, 1e-5f);
}
