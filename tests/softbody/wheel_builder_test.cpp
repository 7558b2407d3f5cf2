// The generated soft-body wheel: vertex layout, spring table with its wrap-around, sign and force rules.
#include <gtest/gtest.h>

#include <cmath>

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
  Axle axle;
  SoftBodyWheelParams prm;
  prm.width = 0.2f;
  auto w = axle.Build({0, 0.5f, 0}, {1, 0.5f, 0}, prm);
  ASSERT_EQ(w.vertices.size(), 64u);
  ASSERT_EQ(w.springs.size(), 320u);
  const eng::Vec3 centre(0.5f, 0.5f, 0);
  for (int n = 0; n < 64; ++n) {
    const auto& v = *w.vertices[n];
    const bool rim = n % 2 == 0;
    // Groups of four: rim A, tyre B, rim B, tyre A.
    const bool sideA = n % 4 == 0 || n % 4 == 3;
    EXPECT_FLOAT_EQ(v.Mass, 0.025f);
    EXPECT_EQ(v.MaterialType, rim ? VertexMaterialTypeEnum::Metal : VertexMaterialTypeEnum::Rubber);
    EXPECT_EQ(v.Friction, rim ? 200.0f : 2500.0f);
    EXPECT_NEAR(v.Position.x, sideA ? 0.4f : 0.6f, 1e-6f) << n;
    const eng::Vec3 radial = v.Position - centre - eng::Vec3(v.Position.x - 0.5f, 0, 0);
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

TEST(SoftBodyWheelBuild, SpringTableOrderAndWrapAround) {
  Axle axle;
  auto w = axle.Build({0, 0, 0}, {1, 0, 0});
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
