// The wheel rings' turn over a step and the car's driving resistance: a freely spinning wheel keeps its
// spin and its shape (the step used to lose a share of about (omega dt)^2 of the spin every step, which
// capped the top speed: this wheel kept a third of it after half a second), and drag and rolling
// resistance slow the whole car by the documented amounts.
#include <gtest/gtest.h>

#include <cmath>

#include "softbody/soft_body_math.h"
#include "softbody/soft_body_solver.h"
#include "softbody/testing/sample_car_frame.h"

using eng::Vec3;

namespace {

struct FreeCar {
  SampleCar car;
  SoftBodySolver solver;
  std::vector<std::vector<int>> rings;  // per wheel: its ring's vertex indices

  explicit FreeCar(const SoftBodySolverSettings& settings) {
    car = MakeSampleCar({.spacing = 0.5f});
    std::vector<const SoftBodyWheelDef*> wheels;
    for (auto& w : car.wheels) wheels.push_back(w.get());
    solver.Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1), settings);
    for (auto& w : car.wheels) {
      rings.emplace_back();
      for (const SoftBodyVertex2* v : w->Ring) rings.back().push_back(Index(v));
    }
  }
  int Index(const SoftBodyVertex2* v) const {
    for (size_t i = 0; i < car.vertices.size(); ++i)
      if (car.vertices[i].get() == v) return static_cast<int>(i);
    return -1;
  }
  Vec3 Axle(int w, Vec3* hub) const {
    const Vec3 a = solver.Position[Index(car.wheels[w]->Point1)], b = solver.Position[Index(car.wheels[w]->Point2)];
    *hub = sbm::Mul(a + b, 0.5f);
    return sbm::Normalized(b - a);
  }
  // The ring's angular velocity about its axle relative to the hub (rad/s).
  float Spin(int w) const {
    Vec3 hub;
    const Vec3 axle = Axle(w, &hub);
    float spin = 0, inertia = 0;
    for (int i : rings[w]) {
      const Vec3 d = solver.Position[i] - hub;
      const float along = sbm::Dot(d, axle);
      spin += sbm::Dot(sbm::Cross(d, solver.Velocity[i]), axle);
      inertia += sbm::Dot(d, d) - along * along;
    }
    return spin / inertia;
  }
};

}  // namespace

// A wheel on the ground turns with its ring over each step and keeps its spin and its shape; in the air
// it keeps the plain step, which takes a share of about (omega dt)^2 of the spin every step. (Without a
// floor to hold it, a ring marked as touching gains a little spin as its tyre flexes: hence 0.1 s.)
TEST(WheelRing, OnTheGroundKeepsItsSpinAndShapeInTheAirSlowsAsBefore) {
  SoftBodySolverSettings st;
  st.g = Vec3(0);
  constexpr float kOmega = 20;  // rad/s: 23 km/h on a 0.32 m tyre
  for (const bool grounded : {true, false}) {
    SCOPED_TRACE(grounded ? "on the ground" : "in the air");
    FreeCar c(st);
    std::vector<float> radius(c.solver.vertexCount(), 0);
    for (size_t w = 0; w < c.rings.size(); ++w) {
      Vec3 hub;
      const Vec3 axle = c.Axle(static_cast<int>(w), &hub);
      for (int i : c.rings[w]) {
        const Vec3 d = c.solver.Position[i] - hub;
        c.solver.Velocity[i] = sbm::Mul(sbm::Cross(axle, d), kOmega);
        radius[i] = sbm::Magnitude(sbm::Cross(axle, d));
      }
    }
    for (int step = 0; step < 100; ++step) {
      // The contact a floor would report (the ring's first tyre vertex), without a floor to hold it.
      for (const auto& ring : c.rings) c.solver.IsNowCollided[ring[1]] = grounded;
      c.solver.Step();
    }
    for (size_t w = 0; w < c.rings.size(); ++w) {
      const float spin = c.Spin(static_cast<int>(w));
      if (grounded) {
        EXPECT_NEAR(spin, kOmega, 0.03f * kOmega) << "wheel " << w;
        Vec3 hub;
        const Vec3 axle = c.Axle(static_cast<int>(w), &hub);
        for (int i : c.rings[w])
          EXPECT_NEAR(sbm::Magnitude(sbm::Cross(axle, c.solver.Position[i] - hub)), radius[i], 0.01f) << i;
      } else {
        EXPECT_LT(spin, 0.9f * kOmega) << "wheel " << w;
      }
    }
  }
}

TEST(DrivingResistance, DragGrowsWithSpeedSquaredAndRollingWithTheSurface) {
  SoftBodySolverSettings st;
  st.airDrag = 0.001f;
  st.rollingCoefficient = 0.01f;
  FreeCar c(st);
  auto moveAt = [&](float speed) {
    for (auto& v : c.solver.Velocity) v = Vec3(0, 0, speed);
  };
  auto touch = [&](int rings, int surface) {
    std::fill(c.solver.IsNowCollided.begin(), c.solver.IsNowCollided.end(), 0);
    for (int w = 0; w < rings; ++w) {
      c.solver.IsNowCollided[c.rings[w][1]] = 1;
      c.solver.NowCollidedSurfaceType[c.rings[w][1]] = surface;
    }
  };
  const float g = 9.8f;
  struct Case {
    float speed;
    int ringsOnGround, surface;
    float decel;  // m/s^2 against the motion
  } cases[] = {
      {20, 0, 3, 0.001f * 400},                      // in the air: drag only
      {20, 4, 3, 0.4f + 0.01f * g},                  // on asphalt
      {20, 4, 0, 0.4f + 0.01f * g * 6},              // grass
      {20, 4, 1, 0.4f + 0.01f * g * 15},             // sand
      {20, 2, 3, 0.4f + 0.01f * g / 2},              // two wheels of four on the ground
      {0.25f, 4, 3, 0.001f * 0.0625f + 0.01f * g / 2},  // below 0.5 m/s rolling fades out
      {0, 4, 1, 0},                                  // at rest nothing pushes
  };
  for (const Case& k : cases) {
    moveAt(k.speed);
    touch(k.ringsOnGround, k.surface);
    const Vec3 a = c.solver.ResistanceAcceleration();
    EXPECT_NEAR(a.z, -k.decel, 1e-4f + 1e-4f * k.decel) << k.speed << " " << k.ringsOnGround << " " << k.surface;
    EXPECT_NEAR(a.x, 0, 1e-6f);
    EXPECT_NEAR(a.y, 0, 1e-6f);
  }
  // Without the settings the step is the plain one: no resistance at all.
  FreeCar plain({});
  for (auto& v : plain.solver.Velocity) v = Vec3(0, 0, 20);
  EXPECT_EQ(plain.solver.ResistanceAcceleration(), Vec3(0));
}
