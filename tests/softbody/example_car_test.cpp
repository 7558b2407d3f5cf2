// The example cars as the game loads them: the chosen stiffness holds each frame's shape while it rests
// on its tyres, and a run from the same load and inputs is bit for bit the same.
#include <gtest/gtest.h>

#include <cstring>

#include "softbody/soft_body_math.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/testing/sample_car_frame.h"

namespace {

std::string ExampleCarPath(const std::string& name) {
  return std::string(SOFTCAR_SOURCE_DIR) + "/assets/Mods/Cars/" + name;
}

struct Resting {
  SampleCar car;
  SoftBodySolver solver;
  float plane = 0;

  bool Load(const std::string& name) {
    if (!LoadCarModRecords(ExampleCarPath(name), car)) return false;
    std::vector<const SoftBodyWheelDef*> wheels;
    for (auto& w : car.wheels) wheels.push_back(w.get());
    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    solver.Build(car.vertices, car.springs, car.breakGroups, car.breakByPairs, wheels, eng::Mat4(1), st);
    plane = LowestTyreY(car);
    solver.collisionFn = GroundPlaneCollision;
    solver.collisionCtx = &plane;
    return true;
  }
  // Largest |length / load length - 1| over the springs of the frame itself (wheel springs keep -1),
// suspension travel left out.
  float MaxFrameStrain() const {
    float worst = 0;
    for (int i = 0; i < solver.springCount(); ++i) {
      if (car.springs[i]->IDInGlobalList < 0) continue;
      // The suspension's coil springs and bump stops move by design: travel is their job.
      if (car.springs[i]->Type == 1 || car.springs[i]->Spring < 25000) continue;
      const float len = sbm::Magnitude(solver.Position[solver.End1(i)] - solver.Position[solver.End2(i)]);
      worst = std::max(worst, std::abs(len / solver.springsCold[i].startLength - 1));
    }
    return worst;
  }
};

class ExampleCar : public ::testing::TestWithParam<const char*> {};

}  // namespace

// Released with its tyres on the ground, the frame takes its weight as a step load. Measured after
// every step for 10 s, every frame spring stays within 2 % of its load length (the worst is the first
// tenth of a second, when the load arrives), and no rest length moves at any time: the car holds its
// shape and does not dent under its own weight.
TEST_P(ExampleCar, RestingOnItsTyresHoldsItsShapeFor10s) {
  Resting r;
  ASSERT_TRUE(r.Load(GetParam()));
  float peak = 0;
  for (int i = 0; i < 10000; ++i) {
    r.solver.Step();
    peak = std::max(peak, r.MaxFrameStrain());
  }
  RecordProperty("peak_strain", std::to_string(peak));
  int broken = 0, moved = 0;
  for (uint8_t b : r.solver.breakGroupBroken) broken += b;
  for (int i = 0; i < r.solver.springCount(); ++i)
    if (r.solver.RestLength(i) != r.solver.springsCold[i].startLength) ++moved;
  EXPECT_LT(peak, 0.02f) << GetParam();
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(broken, 0);
  // It rides on the tyres: the centre vertex stays above the ground.
  ASSERT_GE(r.car.centerVertex, 0);
  EXPECT_GT(r.solver.Position[r.car.centerVertex].y, r.plane + 0.1f);
}

TEST_P(ExampleCar, HardLandingDentsTheFrame) {
  Resting r;
  ASSERT_TRUE(r.Load(GetParam()));
  for (eng::Vec3& v : r.solver.Velocity) v.y = -15;
  for (int k = 0; k < 300; ++k) r.solver.Step();
  int dented = 0;
  for (int i = 0; i < r.solver.springCount(); ++i)
    if (std::abs(r.solver.RestLength(i) / r.solver.springsCold[i].startLength - 1) > 0.05f) ++dented;
  EXPECT_GT(dented, 0) << GetParam();
}

TEST_P(ExampleCar, SameLoadAndInputsGiveBitIdenticalPositions) {
  auto run = [&] {
    Resting r;
    EXPECT_TRUE(r.Load(GetParam()));
    for (int i = 0; i < 10; ++i) {
      r.solver.ControlV = 1;
      r.solver.ControlH = (i % 3) - 1.0f;
      for (int k = 0; k < 1000; ++k) r.solver.Step();
    }
    uint64_t h = 1469598103934665603ull;
    for (const eng::Vec3& p : r.solver.Position) {
      unsigned char bytes[sizeof p];
      std::memcpy(bytes, &p, sizeof p);
      for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    }
    return h;
  };
  const uint64_t first = run();
  EXPECT_EQ(first, run());
}

INSTANTIATE_TEST_SUITE_P(Cars, ExampleCar, ::testing::Values("CarModExample", "CarModExampleLight"));
