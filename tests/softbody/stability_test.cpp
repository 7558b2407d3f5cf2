// The chosen stiffness on a whole car frame: it holds its shape resting on its tyres, still dents in a
// hard landing, and steps deterministically.
#include <gtest/gtest.h>

#include <cstring>

#include "softbody/soft_body_math.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_solver.h"
#include "softbody/testing/sample_car_frame.h"

namespace {

struct CarOnPlane {
  SampleCar car;
  SoftBodySolver solver;
  float plane = 0;

  explicit CarOnPlane(float compliance, SampleCarOptions options = {}) : car(MakeSampleCar(options)) {
    SoftBodySolverSettings st;
    st.Compliance = compliance;
    std::vector<const SoftBodyWheelDef*> wheels;
    for (auto& w : car.wheels) wheels.push_back(w.get());
    solver.Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1), st);
    solver.collisionFn = GroundPlaneCollision;
    solver.collisionCtx = &plane;
  }
  void Run(int steps) {
    for (int i = 0; i < steps; ++i) solver.Step();
  }
  // Largest |length / load length - 1| over the frame's own springs (not the tyres').
  float MaxFrameStrain() const {
    float worst = 0;
    for (int i = 0; i < car.frameSpringCount; ++i) {
      const float len = sbm::Magnitude(solver.Position[solver.End1(i)] - solver.Position[solver.End2(i)]);
      worst = std::max(worst, std::abs(len / solver.springsCold[i].startLength - 1));
    }
    return worst;
  }
  float LowestFrameY() const {
    float y = 1e9f;
    for (int i = 0; i < car.frameVertexCount; ++i) y = std::min(y, solver.Position[i].y);
    return y;
  }
  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the position bits
    for (const eng::Vec3& p : solver.Position) {
      unsigned char bytes[sizeof p];
      std::memcpy(bytes, &p, sizeof p);
      for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    }
    return h;
  }
};

}  // namespace

TEST(Stiffness, FrameRestingOnItsTyresKeepsEverySpringWithinTwoPercentFor10s) {
  CarOnPlane c(SoftBodyPBDController::kDefaultCompliance);
  float worst = 0;
  for (int second = 0; second < 10; ++second) {
    for (int i = 0; i < 10; ++i) {
      c.Run(100);
      worst = std::max(worst, c.MaxFrameStrain());
    }
  }
  EXPECT_LT(worst, 0.02f);
  // It rides on the tyres: the floor stays above the ground.
  EXPECT_GT(c.LowestFrameY(), 0.2f);
}

TEST(Stiffness, HistoricalComplianceSagsFlat) {
  // The reason the value changed: with Compliance 10 a spring corrects ~1e-7 of its error per step.
  CarOnPlane c(10.0f, {.spacing = 0.5f});
  c.Run(4000);
  EXPECT_LT(c.LowestFrameY(), 0.01f);
  EXPECT_GT(c.MaxFrameStrain(), 0.3f);
}

TEST(Stiffness, HardLandingDentsTheFrame) {
  CarOnPlane c(SoftBodyPBDController::kDefaultCompliance);
  for (eng::Vec3& v : c.solver.Velocity) v.y = -15;
  c.Run(300);
  int dented = 0;
  for (int i = 0; i < c.car.frameSpringCount; ++i) {
    const float r = c.solver.RestLength(i) / c.solver.springsCold[i].startLength;
    if (std::abs(r - 1) > 0.05f) ++dented;
  }
  EXPECT_GT(dented, 10);
}

TEST(Determinism, SameLoadAndInputsGiveBitIdenticalPositions) {
  auto run = [] {
    CarOnPlane c(SoftBodyPBDController::kDefaultCompliance, {.spacing = 0.5f});
    c.solver.ControlV = 1;
    for (int i = 0; i < 10; ++i) {
      c.solver.ControlH = (i % 3) - 1.0f;
      c.Run(1000);
    }
    return c.Hash();
  };
  const uint64_t a = run();
  EXPECT_EQ(a, run());
}
