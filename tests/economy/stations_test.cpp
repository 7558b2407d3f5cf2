// Fuel and repair stations: the panels follow a standing car in the zone; repairing a dented frame
// at health 37 costs 6300 and restores it where it stands; refuelling through the engine's fuel step
// adds 3 litres and costs 150 a second; the 911 call finds the nearest repair station.
#include <gtest/gtest.h>

#include "carmods/soft_body_model_loader.h"
#include "economy/car_health.h"
#include "economy/player_car.h"
#include "softbody/soft_body_pbd_controller.h"
#include "softbody/soft_body_shader_springs_controller.h"
#include "softbody/testing/sample_car_frame.h"
#include "tests/economy/economy_level_fixture.h"
#include "vehicle/soft_body_engine.h"

using econfix::EconomyLevel;
using C = SoftBodyShaderSpringsController;

TEST_F(EconomyLevel, StationPanelsShowForAStandingCarOnly) {
  Build();
  const struct {
    const char* panel;
    float x, y;
  } cases[] = {{"FuelPanel", -10, 20}, {"RepairPanel", -10, 40}};
  for (const auto& c : cases) {
    Park(c.x, c.y, 0);
    EXPECT_TRUE(Shown(c.panel)) << c.panel;
    Park(c.x, c.y, 2);
    EXPECT_FALSE(Shown(c.panel)) << c.panel << " while rolling";
    Park(c.x, c.y, 0);
    Park(c.x + 100, c.y, 0);
    EXPECT_FALSE(Shown(c.panel)) << c.panel << " after leaving";
  }
  eng::Vec3 p;
  eng::Quat q;
  ASSERT_TRUE(NearestRepairStation({0, 0, 0}, p, q));
  EXPECT_NEAR(p.z, -40, 1e-3);
}

namespace {

// The sample frame in a solver of its own, reported as the loaded player car.
struct RepairRig : ::testing::Test {
  eng::World w;
  SoftBodyPBDController* pbd = nullptr;
  SampleCar car;
  void SetUp() override {
    eng::World::SetCurrent(&w);
    C::ClearShared();
    car = MakeSampleCar();
    pbd = w.CreateObject("car")->AddComponent<SoftBodyPBDController>();
    std::vector<const SoftBodyWheelDef*> wheels;
    pbd->Build(car.vertices, car.springs, car.breakGroups, car.breakByPairs, wheels, eng::Mat4(1));
    C::orientationCenterVertexID = car.centerVertex;
    C::orientationFrontVertexID = car.frontVertex;
    C::orientationUpVertexID = car.upVertex;
    SoftBodyModelLoader::IsLoaded = true;
  }
  void TearDown() override {
    SoftBodyModelLoader::IsLoaded = false;
    C::ClearShared();
    eng::World::SetCurrent(nullptr);
  }
};

}  // namespace

TEST_F(RepairRig, HealthFallsWithDamageAndRepairAtThirtySevenCostsSixThousandThree) {
  SoftBodySolver& s = pbd->solver;
  EXPECT_FLOAT_EQ(CarHealth(s), 100);
  // Every rest length 6.3 % longer: 0.63 of the way to a wreck.
  float last = 100;
  for (float change : {0.01f, 0.03f, 0.063f}) {
    for (int i = 0; i < s.springCount(); ++i) s.SetRestLength(i, s.springsCold[i].startLength * (1 + change));
    const float h = CarHealth(s);
    EXPECT_LT(h, last);
    last = h;
  }
  EXPECT_NEAR(last, 37, 0.01);
  // Dent it too, then move the whole car: the repair puts the rest shape where the car now is.
  for (auto& p : s.Position) p.x += 30;
  s.Position[car.centerVertex].y -= 0.2f;
  Money::klvmoney = 10000;
  STOButton().STOwork();
  EXPECT_NEAR(Money::klvmoney, 10000 - 6300, 1);
  EXPECT_FLOAT_EQ(player_car::Health(), 100);
  for (int i = 0; i < s.springCount(); ++i) ASSERT_EQ(s.RestLength(i), s.springsCold[i].startLength);
  auto at = [&](int i) { return eng::Vec3(s.Position[i].x, s.Position[i].y, s.Position[i].z); };
  for (int i = 0; i < s.springCount(); ++i)
    ASSERT_NEAR(glm::length(at(s.End1(i)) - at(s.End2(i))), s.springsCold[i].startLength, 1e-3) << "spring " << i;
  EXPECT_NEAR(at(car.centerVertex).x, s.DefaultPosition[car.centerVertex].x + 30, 0.05);
  // At full health a repair is free.
  STOButton().STOwork();
  EXPECT_NEAR(Money::klvmoney, 10000 - 6300, 1);
}

TEST(Refuel, TwoSecondsStandingAddSixLitresForThreeHundred) {
  eng::World w;
  eng::World::SetCurrent(&w);
  auto* e = w.CreateObject("engine")->AddComponent<SoftBodyEngine>();
  SoftBodyEngine::PayForFuel = [](float amount) { Money::klvmoney -= amount; };
  Money::klvmoney = 1000;
  e->engwork = false;
  e->kolvobnz = 10;
  e->zapravl = true;
  eng::Time::fixedDeltaTime = 0.02f;
  for (int i = 0; i < 100; ++i) e->WorkBenzine(0.02f);
  EXPECT_NEAR(e->kolvobnz, 16, 1e-3);
  EXPECT_NEAR(Money::klvmoney, 700, 0.05);
  SoftBodyEngine::PayForFuel = nullptr;
  eng::World::SetCurrent(nullptr);
}
