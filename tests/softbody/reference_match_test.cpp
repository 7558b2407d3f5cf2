// The game's solver against the benchmark's straightforward transcription: same arithmetic, so after
// 1000 steps from the same start every position must match bit for bit, with every kind of spring in use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bench/soft_body_reference.h"
#include "softbody/soft_body_solver.h"
#include "softbody/testing/sample_car_frame.h"

// How the wheels list their driven vertices: each once (the states run in vector lanes; one wheel is a
// vertex short, so the last states run after the vectors), one vertex twice, or a wheel's hub point
// among its own (both run the states one by one, in list order).
enum class Wheels { kIndependent, kVertexTwice, kHubDriven };

int IndexOf(const SampleCar& car, const SoftBodyVertex2* v) {
  for (size_t i = 0; i < car.vertices.size(); ++i)
    if (car.vertices[i].get() == v) return static_cast<int>(i);
  return -1;
}

// Every lane width the processor runs (1: no vector lanes) against the reference.
class ReferenceMatch : public ::testing::TestWithParam<std::tuple<int, Wheels>> {
 protected:
  void TearDown() override { SoftBodySolver::requestedLaneWidth = 0; }
};

TEST_P(ReferenceMatch, PositionsBitIdenticalAfter1000Steps) {
  const auto [width, layout] = GetParam();
  if (!SoftBodySolver::LaneWidthSupported(width)) GTEST_SKIP() << "lane width not supported here";
  SoftBodySolver::requestedLaneWidth = width;
  SampleCar car = MakeSampleCar({.spacing = 0.5f});
  SoftBodyWheelDef& wheel = *car.wheels[1];
  if (layout == Wheels::kIndependent) wheel.Vertices.pop_back();
  if (layout == Wheels::kVertexTwice) wheel.Vertices.push_back(wheel.Vertices[3]);
  if (layout == Wheels::kHubDriven) wheel.Vertices.insert(wheel.Vertices.begin() + 2, wheel.Point1);
  std::vector<std::shared_ptr<BreakEdgesGroup>> groups;
  for (int g = 0; g < 3; ++g) groups.push_back(std::make_shared<BreakEdgesGroup>(BreakEdgesGroup{"g", g}));
  for (int i = 0; i < car.frameSpringCount; ++i) {
    SoftBodySpring2& s = *car.springs[i];
    if (i % 7 == 0) s.Type = 1;
    if (i % 11 == 0) s.SteeringMultiply = 0.05f;
    if (i % 13 == 0) {
      s.BreakGroupID = i % 3;
      s.Strength = 2000;
    }
    if (i % 5 == 0) s.IsCheckGlassBreak = true;
  }
  // A loose part beside the car whose springs fight (its chords built too long): the frame's balance
  // then keeps the car's island in four lanes and the part's on its own.
  const size_t loose = car.vertices.size();
  for (int i = 0; i < 5; ++i) {
    auto v = std::make_shared<SoftBodyVertex2>();
    const float a = 6.2831853f * static_cast<float>(i) / 5.0f;
    v->Position = {3.0f + 0.4f * std::cos(a), 0.6f, 0.4f * std::sin(a)};
    v->Mass = 0.3f + 0.1f * static_cast<float>(i % 2);
    car.vertices.push_back(v);
  }
  for (int i = 0; i < 5; ++i)
    for (int step : {1, 2}) {
      auto s = std::make_shared<SoftBodySpring2>();
      s->VertexA = car.vertices[loose + i].get();
      s->VertexB = car.vertices[loose + (i + step) % 5].get();
      s->IsDeform = false;
      s->StartScale = step == 2 ? 1.15f : 1.0f;
      car.springs.push_back(s);
    }
  std::vector<const SoftBodyWheelDef*> wheels;
  for (auto& w : car.wheels) wheels.push_back(w.get());

  SoftBodySolver fast;
  SoftBodySolverSettings st;
  st.Compliance = 1e-7f;
  st.airDrag = 0.002f;
  st.rollingCoefficient = 0.01f;
  fast.Build(car.vertices, car.springs, groups, {{groups[1].get(), groups[0].get()}}, wheels, eng::Mat4(1), st);
  ASSERT_EQ(fast.laneWidth(), width);
  if (width > 1) {
    EXPECT_GT(fast.laneSpringCount(), fast.springCount() / 2);
  }
  EXPECT_EQ(fast.wheelLaneWidth(), layout == Wheels::kIndependent ? width : 1);
  reference::Solver ref;
  ref.Compliance = st.Compliance;
  ref.airDrag = st.airDrag;
  ref.rollingCoefficient = st.rollingCoefficient;
  ref.Build(car.vertices, car.springs, 3, wheels);
  ref.breakGroupByBreakGroupsConstraint[1] = 0;

  for (int step = 0; step < 1000; ++step) {
    const float h = (step / 100) % 3 - 1.0f;
    fast.ControlV = ref.ControlV = 1;
    fast.ControlH = ref.ControlH = h;
    fast.ControlBreak = ref.ControlBreak = step > 800 ? 1.0f : 0.0f;
    // Wheels touch the ground now and then (the rings turn, and the rolling resistance counts).
    for (auto& w : car.wheels) {
      const int i = w->Ring[1]->IDInGlobalList >= 0 ? w->Ring[1]->IDInGlobalList : IndexOf(car, w->Ring[1]);
      fast.IsNowCollided[i] = ref.vertices[i]->IsNowCollided = step % 3 != 0;
      fast.NowCollidedSurfaceType[i] = ref.vertices[i]->NowCollidedSurfaceType = step % 4;
    }
    fast.Step();
    ref.Step();
  }
  int mismatches = 0;
  for (int i = 0; i < fast.vertexCount(); ++i)
    if (std::memcmp(&fast.Position[i], &ref.vertices[i]->Position, sizeof(eng::Vec3)) != 0) ++mismatches;
  EXPECT_EQ(mismatches, 0);
  EXPECT_NE(fast.Position[0], car.vertices[0]->Position);  // it did move
  int broken = 0;
  for (int g = 0; g < 3; ++g) {
    EXPECT_EQ(fast.breakGroupBroken[g] != 0, ref.breakEdgesGroupConstraints[g]->IsBroke) << g;
    broken += fast.breakGroupBroken[g];
  }
  EXPECT_GT(broken, 0);  // the break path ran
}

INSTANTIATE_TEST_SUITE_P(LaneWidths, ReferenceMatch,
                         ::testing::Combine(::testing::Values(1, 4, 8),
                                            ::testing::Values(Wheels::kIndependent, Wheels::kVertexTwice,
                                                              Wheels::kHubDriven)));

// Positions round away a last-bit slip of a tyre vertex's velocity, so the wheel drive's lanes are
// checked on the velocities right after the drive, against the one-by-one drive, while braking (the
// speed term counts) and while driving.
TEST(WheelDrive, VectorLanesGiveTheOneByOneVelocitiesBitForBit) {
  SampleCar car = MakeSampleCar({.spacing = 0.5f});
  std::vector<const SoftBodyWheelDef*> wheels;
  for (auto& w : car.wheels) wheels.push_back(w.get());
  for (int width : {4, 8}) {
    if (!SoftBodySolver::LaneWidthSupported(width)) continue;
    SoftBodySolver one, lanes;
    SoftBodySolver::requestedLaneWidth = 1;
    one.Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1), {});
    SoftBodySolver::requestedLaneWidth = width;
    lanes.Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1), {});
    SoftBodySolver::requestedLaneWidth = 0;
    ASSERT_EQ(lanes.wheelLaneWidth(), width);
    for (int step = 0; step < 300; ++step) {
      for (SoftBodySolver* s : {&one, &lanes}) {
        s->ControlV = step < 150 ? 1.0f : -0.5f;
        s->ControlBreak = step % 50 < 25 ? 1.0f : 0.0f;
        s->ControlHandbreak = step % 70 < 10 ? 1.0f : 0.0f;
        s->ApplyGravity();
        s->DriveWheels();
      }
      ASSERT_EQ(std::memcmp(one.Velocity.data(), lanes.Velocity.data(), one.Velocity.size() * sizeof(SoftBodyVec3)), 0)
          << "width " << width << ", step " << step;
      for (SoftBodySolver* s : {&one, &lanes}) {
        s->DampSprings();
        s->Integrate();
        s->SolveSprings();
        s->UpdateVelocities();
      }
    }
  }
}
