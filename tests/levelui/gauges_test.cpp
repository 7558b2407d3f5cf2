// The dashboard's scales follow the car: the speedometer runs to just past the speed the engine drives
// the car to in its top gear, the tachometer to the rev limit, red from where the engine stops pulling.
#include <cmath>
#include <string>
#include <vector>

#include "app/level_dashboard.h"
#include "engine/core/transform.h"
#include "level_ui_fixture.h"
#include "vehicle/soft_body_engine.h"

namespace {

struct CarValues {
  const char* what;
  float topRatio, mainPair, maxObor;
  std::vector<EngineTorqueMultiplierOnRPM> torque;  // empty: the engine's default curve
};

SoftBodyEngine& Configure(SoftBodyEngine& e, const CarValues& c) {
  e.gearRatio = {3.2f, 0, 3.4f, 2.2f, 1.5f, c.topRatio};
  e.mainPairValue = c.mainPair;
  e.maxObor = c.maxObor;
  if (!c.torque.empty()) e.engineTorqueMultiplierOnRPM = c.torque;
  return e;
}

std::vector<std::string> Numbers(eng::World& w, const std::string& gauge) {
  std::vector<std::string> out;
  for (auto* t : w.FindObjectsOfType<eng::ui::Text>(false))
    if (t->gameObject()->name() == gauge + "Number") out.push_back(t->text);
  return out;
}

float Angle(const eng::Handle<eng::ui::RawImage>& needle) {
  const eng::Vec3 x = needle->transform()->localRotation() * eng::Vec3(1, 0, 0);
  return std::atan2(x.y, x.x) * 180.0f / 3.14159265f;
}

}  // namespace

TEST(GaugeScales, FollowTheCarsGearingAndTorqueCurve) {
  const struct {
    CarValues car;
    float redline, topSpeed;
    float speedMax;
    const char* lastSpeedNumber;
    float tahomMax;
    const char* lastTahomNumber;
    float redFraction;
  } cases[] = {
      // The example car: no drive past 5500 rpm, 0.72 top gear.
      {{"example car", 0.72f, 1, 8000, {}}, 5500, 169.75f, 180, "180", 8000, "8", 2500.0f / 8000},
      {{"long-geared sports car", 0.5f, 0.9f, 8000, {{0, 0.5f}, {5000, 1}, {7000, 0}, {8000, -1}}},
       7000, 345.68f, 350, "350", 8000, "8", 1000.0f / 8000},
      // A curve that never falls to zero: red from the limit, the scale a thousand past a round one.
      {{"high-revving engine", 0.8f, 1, 12000, {{0, 0.5f}, {9000, 1}, {12000, 1}}},
       12000, 333.33f, 350, "350", 14000, "14", 2000.0f / 14000},
      {{"slow truck", 1, 2, 3500, {{0, 1}, {3000, 1}}}, 3500, 38.89f, 40, "40", 4000, "4", 500.0f / 4000},
      // A gearbox without a usable top gear reports no top speed; the dial keeps its default.
      {{"no top gear", 0, 1, 8000, {}}, 5500, 0, 240, "240", 8000, "8", 2500.0f / 8000},
  };
  for (const auto& c : cases) {
    SoftBodyEngine e;
    Configure(e, c.car);
    EXPECT_NEAR(e.RedlineRpm(), c.redline, 0.5f) << c.car.what;
    EXPECT_NEAR(e.TopSpeed(), c.topSpeed, 0.05f) << c.car.what;
    const DialScale speed = SpeedometerScale(e.TopSpeed());
    const DialScale tahom = TachometerScale(e.maxObor, e.RedlineRpm());
    EXPECT_FLOAT_EQ(speed.max, c.speedMax) << c.car.what;
    EXPECT_EQ(speed.numbers.back(), c.lastSpeedNumber) << c.car.what;
    EXPECT_LE(speed.majorTicks(), 8) << c.car.what;
    EXPECT_FLOAT_EQ(tahom.max, c.tahomMax) << c.car.what;
    EXPECT_EQ(tahom.numbers.back(), c.lastTahomNumber) << c.car.what;
    EXPECT_LE(tahom.majorTicks(), 8) << c.car.what;
    EXPECT_NEAR(tahom.redFraction, c.redFraction, 1e-5f) << c.car.what;
  }
}

TEST(GaugeScales, NonsenseFromAModStaysOnAReadableDial) {
  const float nan = std::nanf("");
  for (float top : {nan, -5.0f, INFINITY}) EXPECT_FLOAT_EQ(SpeedometerScale(top).max, 240) << top;
  EXPECT_FLOAT_EQ(SpeedometerScale(1e9f).max, 1000);
  for (float limit : {nan, 0.0f, -1.0f}) {
    const DialScale s = TachometerScale(limit, nan);
    EXPECT_FLOAT_EQ(s.max, 10000) << limit;
    EXPECT_GT(s.redFraction, 0) << limit;
  }
}

// The dials are redrawn when the car under control reports other limits, and the needles use the new
// scale: a needle at the scale's end points at the end of the arc.
TEST_F(LevelUiTest, DashboardRescalesForEachCarUnderControl) {
  auto* dash = world.FindObjectOfType<UIPriborka>(true);
  ASSERT_TRUE(dash);
  Frame();
  EXPECT_EQ(Numbers(world, "Speed"), (std::vector<std::string>{"0", "30", "60", "90", "120", "150", "180", "210", "240"}))
      << "before a car reports its limits";

  const struct {
    float top, rev, red;
    std::vector<std::string> speedNumbers, tahomNumbers;
  } cars[] = {
      {169.75f, 8000, 5500, {"0", "30", "60", "90", "120", "150", "180"}, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {38.9f, 3500, 3500, {"0", "5", "10", "15", "20", "25", "30", "35", "40"}, {"0", "1", "2", "3", "4"}},
  };
  for (const auto& car : cars) {
    InstrumentValues::TopSpeed = car.top;
    InstrumentValues::RevLimit = car.rev;
    InstrumentValues::RedlineRpm = car.red;
    const float speedEnd = std::stof(car.speedNumbers.back());
    const float tahomEnd = std::stof(car.tahomNumbers.back()) * 1000;
    InstrumentValues::SpeedValue = speedEnd;
    InstrumentValues::TahomValue = tahomEnd;
    Frame();
    Frame();
    EXPECT_EQ(Numbers(world, "Speed"), car.speedNumbers) << car.top;
    EXPECT_EQ(Numbers(world, "Tahom"), car.tahomNumbers) << car.rev;
    EXPECT_NEAR(Angle(dash->SpeedStrelImage), -120, 0.05f) << car.top;
    EXPECT_NEAR(Angle(dash->TahomStrelImage), -120, 0.05f) << car.rev;
    EXPECT_EQ(dash->SpeedText->text, car.speedNumbers.back());
    // Downhill past the scale's end: the needle stops at its peg instead of swinging round the dial.
    InstrumentValues::SpeedValue = speedEnd * 2;
    Frame();
    EXPECT_NEAR(Angle(dash->SpeedStrelImage), -120 - 240 * 0.04f, 0.05f) << car.top;
  }
}
