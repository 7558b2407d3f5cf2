// Numbers that break the solver: the damper bound the readers enforce, and the guard that puts a frame
// gone non-finite back at its last finite pose.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "carmods/read_attribute.h"
#include "engine/core/world.h"
#include "mods/mod_log.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/testing/sample_car_frame.h"

namespace {

// One NaN or infinite coordinate in any vertex is enough to fail; velocities are not looked at.
bool AllFinite(const SoftBodySolver& s) {
  for (const auto& p : s.Position)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// The sample frame resting on the plane, every spring with this damper, for `steps` steps.
bool StaysFinite(float damper, int steps) {
  SampleCar car = MakeSampleCar();
  // Set on the springs directly, past the readers and their bound, so values the readers would not
  // let through can be tried too.
  for (auto& s : car.springs) s->Damper = damper;
  std::vector<const SoftBodyWheelDef*> wheels;
  for (auto& w : car.wheels) wheels.push_back(w.get());
  SoftBodySolver solver;
  SoftBodySolverSettings st;
  st.Compliance = SoftBodyPBDController::kDefaultCompliance;
  solver.Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1), st);
  // The solver keeps a pointer to this local, so it has to outlive the steps.
  float plane = 0;
  solver.collisionFn = GroundPlaneCollision;
  solver.collisionCtx = &plane;
  for (int i = 0; i < steps; ++i) solver.Step();
  return AllFinite(solver);
}

}  // namespace

TEST(DamperBound, TheLargestAllowedDamperStaysFiniteAndTheFirstBadOneDoesNot) {
  EXPECT_TRUE(StaysFinite(500, 2000));
  // Taken from the readers' own limit, so raising that limit puts the new value to the test. By
  // the factor named below, 500 gives 0.05 and 25000 gives 2.5.
  EXPECT_TRUE(StaysFinite(carmods::limits::kMaxDamper, 2000));
  EXPECT_FALSE(StaysFinite(25000, 2000)) << "the factor Damper * 0.0001 above 1 amplifies every step";
}

TEST(FiniteFrameGuard, PutsTheFrameBackAtItsLastFinitePoseWithOneRedLine) {
  eng::World world;
  eng::World::SetCurrent(&world);
  ModLog::Clear();
  auto* pbd = world.CreateObject("car")->AddComponent<SoftBodyPBDController>();
  SampleCar car = MakeSampleCar();
  std::vector<const SoftBodyWheelDef*> wheels;
  for (auto& w : car.wheels) wheels.push_back(w.get());
  pbd->Build(car.vertices, car.springs, {}, {}, wheels, eng::Mat4(1));
  // The first call only sets the clock; the second, 0.02 s later, runs steps and leaves a finite
  // pose to go back to.
  pbd->IterationAt(0);
  pbd->IterationAt(0.02);
  ASSERT_TRUE(AllFinite(pbd->solver));
  // A copy, so the steps that follow do not change it.
  const std::vector<SoftBodyVec3> pose = pbd->solver.Position;

  // The second round shows that the guard still works after it has restored the frame once, and
  // that it does not log again.
  for (int round = 0; round < 2; ++round) {
    pbd->solver.Velocity[3].x = std::numeric_limits<float>::quiet_NaN();
    // Each round is 0.02 s after the last call, so steps are due and the NaN velocity spreads into
    // the positions.
    pbd->IterationAt(0.04 + 0.02 * round);
    ASSERT_TRUE(AllFinite(pbd->solver)) << round;
    // The frame restarts at rest: keeping the old velocities would bring the NaN back on the next
    // step.
    for (const auto& v : pbd->solver.Velocity) EXPECT_EQ(v, eng::Vec3(0));
  }
  EXPECT_EQ(pbd->solver.Position[0], pose[0]);
  EXPECT_EQ(ModLog::RedLines(), 1);
  EXPECT_NE(ModLog::Text().find("The car's frame became non-finite"), std::string::npos);
  world.Clear();
  // The world is a local, so the current-world pointer must not outlive it.
  eng::World::SetCurrent(nullptr);
}
