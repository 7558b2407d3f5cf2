// Call 911 on a braced sample frame with a station given directly: the frame moves rigidly onto the
// nearest station with its dents, the price is taken even past zero, fuel and health are raised to
// their floors, and a map without stations moves nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/money.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_solver.h"
#include "softbody/testing/sample_car_frame.h"
#include "ui/pause_tow.h"

namespace {

struct TowTest : ::testing::Test {
  SampleCar car = MakeSampleCar();
  SoftBodySolver solver;
  TowCar tow;
  float fuel = 5;
  std::vector<int> dented;

  void SetUp() override {
    std::vector<const SoftBodyWheelDef*> wheels;
    for (auto& w : car.wheels) wheels.push_back(w.get());
    SoftBodySolverSettings st;
    st.Compliance = SoftBodyPBDController::kDefaultCompliance;
    solver.Build(car.vertices, car.springs, car.breakGroups, car.breakByPairs, wheels, eng::Mat4(1), st);
    // Dents: every third deformable spring 20 % short.
    for (int i = 0; i < solver.springCount(); ++i)
      if (solver.springsCold[i].isDeformable && i % 3 == 0) {
        solver.SetRestLength(i, solver.springsCold[i].startLength * 0.8f);
        dented.push_back(i);
      }
    ASSERT_FALSE(dented.empty());
    tow.solver = &solver;
    tow.offset = {3, 0, -2};  // the floating origin is somewhere else
    const auto& p = solver.Position;
    tow.centre = static_cast<const eng::Vec3&>(p[car.centerVertex]) - tow.offset;
    tow.rotation = eng::LookRotation(static_cast<const eng::Vec3&>(p[car.frontVertex]) - static_cast<const eng::Vec3&>(p[car.centerVertex]),
                                     static_cast<const eng::Vec3&>(p[car.upVertex]) - static_cast<const eng::Vec3&>(p[car.centerVertex]));
    tow.followed = tow.centre;
    tow.fuel = &fuel;
    for (auto& v : solver.Velocity) v = eng::Vec3(1, 2, 3);
    solver.SavedPosition = solver.Position;  // as at the start of a step
    Money::klvmoney = 3000;
  }
  eng::Vec3 World(int v) const { return static_cast<const eng::Vec3&>(solver.Position[v]) - tow.offset; }
};

}  // namespace

TEST_F(TowTest, TheCarLandsOnTheNearestStationWithItsDentsAndThePriceIsTaken) {
  TowService service;
  const RepairStation nearest{{40, 0.5f, 10}, eng::Euler(0, 90, 0)};
  service.RepairStations = {{{500, 0, 0}, eng::Quat(1, 0, 0, 0)}, nearest, {{-300, 0, 0}, eng::Quat(1, 0, 0, 0)}};
  const float d01 = glm::length(World(0) - World(1));
  ASSERT_TRUE(service.Call911(tow));
  EXPECT_EQ(Money::klvmoney, -2000);
  EXPECT_FLOAT_EQ(fuel, TowService::kMinFuel);
  // Centre on the station, facing its forward (+x for a quarter turn about y).
  const eng::Vec3 centre = World(car.centerVertex);
  EXPECT_NEAR(glm::length(centre - nearest.position), 0, 1e-3f);
  const eng::Vec3 forward = glm::normalize(World(car.frontVertex) - centre);
  EXPECT_NEAR(forward.x, 1, 1e-4f);
  // Rigid: distances kept, dents kept, nothing moving.
  EXPECT_NEAR(glm::length(World(0) - World(1)), d01, 1e-4f);
  for (int i : dented) EXPECT_FLOAT_EQ(solver.RestLength(i), solver.springsCold[i].startLength * 0.8f);
  for (const auto& v : solver.Velocity) EXPECT_EQ(static_cast<const eng::Vec3&>(v), eng::Vec3(0));
  for (size_t i = 0; i < solver.Position.size(); ++i)
    EXPECT_EQ(static_cast<const eng::Vec3&>(solver.Position[i]), static_cast<const eng::Vec3&>(solver.SavedPosition[i]));
  // Plenty of fuel is left alone.
  fuel = 40;
  service.Call911(tow);
  EXPECT_FLOAT_EQ(fuel, 40);
  EXPECT_EQ(Money::klvmoney, -7000);
}

TEST_F(TowTest, AMapWithoutStationsMovesNothing) {
  TowService service;
  const eng::Vec3 before = World(0);
  EXPECT_FALSE(service.Call911(tow));
  EXPECT_EQ(Money::klvmoney, 3000);
  EXPECT_EQ(World(0), before);
  EXPECT_FLOAT_EQ(fuel, 5);
}

TEST_F(TowTest, HealthIsRaisedToTenByTheSmallestEqualRestoreOfTheDents) {
  // A stand-in health: 100 less 2000 times the mean relative deformation.
  auto health = [](const SoftBodySolver& s) {
    double sum = 0;
    for (int i = 0; i < s.springCount(); ++i)
      sum += std::abs(s.RestLength(i) / s.springsCold[i].startLength - 1);
    return static_cast<float>(100 - 2000 * sum / s.springCount());
  };
  ASSERT_LT(health(solver), 10);
  const float f = TowService::RestoreHealth(solver, health, 10);
  EXPECT_NEAR(health(solver), 10, 0.01f);
  EXPECT_GT(f, 0);
  EXPECT_LT(f, 1);
  // Every dent moved back by the same fraction.
  for (int i : dented) EXPECT_NEAR(solver.RestLength(i), solver.springsCold[i].startLength * (0.8f + 0.2f * f), 1e-4f);
  // Healthy enough already: untouched.
  EXPECT_EQ(TowService::RestoreHealth(solver, health, 5), 0);
}

TEST(Tow, NearestStationWinsOnlyWhenStrictlyNearer) {
  const std::vector<RepairStation> s = {{{10, 0, 0}}, {{-10, 0, 0}}, {{0, 0, 3}}};
  EXPECT_EQ(TowService::NearestStation(s, {0, 0, 0}), 2);
  EXPECT_EQ(TowService::NearestStation({{{10, 0, 0}}, {{-10, 0, 0}}}, {0, 0, 0}), 0) << "a tie keeps the first";
  EXPECT_EQ(TowService::NearestStation({}, {0, 0, 0}), -1);
}
