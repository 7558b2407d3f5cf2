// Both example cars driven over the test ground's bumps, kerb and ramp, around full lock and a slalom:
// the suspension keeps the wheels on the ground and the glass whole, and the car on its wheels. Runs
// start on the lanes beside the straight (world x = 100: bumps, x = 120: kerb, x = -60: ramp), or in
// the city's first street.
#include <ostream>

#include "tests/driving/drive_run.h"

namespace {

using drivetest::Drive;
using drivetest::Horizontal;
using drivetest::Sample;
using drivetest::YawChange;

// Above the test ground's height 0: a wheel whose lowest point stands higher than the obstacle under
// it by more than this has left the ground.
constexpr double kAllowedLift = 0.10;
// A wheel this high is upside down or the car is on its side.
constexpr double kOnItsSide = 0.6;

struct ChassisRun {
  const char* name;
  int car;
  int map;  // 1 the test ground, 0 the city
  const char* script;
  const char* start;
  double seconds;
  double from, to;       // seconds of the run that cross the obstacles
  double kmhLo, kmhHi;   // speed while crossing
  double obstacle;       // metres: the tallest obstacle of the lane (0: none)
  double allowedLift;    // metres a wheel may rise above it
  int dentsAllowed;      // springs that may dent during the run
  const char* options = "";  // the options file (empty: the defaults)
  double steerAtLeast = 0;   // degrees of steering the run reaches
};

// The default options with steering by tilting the phone, which turns the wheels as far as the tilt
// asks at any speed (lines: quality, reflections, language, traffic, water, fps, steering mode,
// gearbox, mirrors, deformation, fps limit, volume).
constexpr const char* kTiltSteering = "2\n2\n0\n1\n1\n0\n2\n0\n0\n0\n1\n1\n";

const ChassisRun kRuns[] = {
    {"BumpsFull", 0, 1, "cruise_30.txt", "100,10,0", 16, 2.5, 14, 24, 36, 0.12, 0.10, 0},
    {"BumpsLight", 1, 1, "cruise_30.txt", "100,10,0", 16, 2.5, 14, 24, 36, 0.12, 0.10, 0},
    {"KerbFull", 0, 1, "cruise_30.txt", "120,10,0", 9, 5, 8, 24, 36, 0.15, 0.10, 0},
    {"KerbLight", 1, 1, "cruise_30.txt", "120,10,0", 9, 5, 8, 24, 36, 0.15, 0.10, 0},
    {"FullLockFull", 0, 1, "full_lock_65.txt", "", 11, 6.6, 11, -100, 200, 0, 0, 0, "", 10},
    {"FullLockLight", 1, 1, "full_lock_65.txt", "", 11, 6.6, 11, -100, 200, 0, 0, 0, "", 10},
    // Full lock at once spins the car round; the full car's frame bends a little in the slide.
    {"TiltLockFull", 0, 1, "tilt_lock_65.txt", "", 11, 6.6, 11, -100, 200, 0, 0, 15, kTiltSteering, 34},
    {"TiltLockLight", 1, 1, "tilt_lock_65.txt", "", 11, 6.6, 11, -100, 200, 0, 0, 0, kTiltSteering, 34},
    {"SlalomFull", 0, 1, "slalom_50.txt", "", 19.5, 6, 18, 45, 55, 0, 0, 0},
    {"SlalomLight", 1, 1, "slalom_50.txt", "", 19.5, 6, 18, 45, 55, 0, 0, 0},
    // At a slant from the street by the city's start onto the pavement of the block east of it.
    {"CityKerbFull", 0, 0, "city_kerb_30.txt", "4,100,30", 8, 2.5, 4.3, 24, 36, 0.15, 0.10, 0},
    {"CityKerbLight", 1, 0, "city_kerb_30.txt", "4,100,30", 8, 2.5, 4.3, 24, 36, 0.15, 0.10, 0},
};

void PrintTo(const ChassisRun& r, std::ostream* os) { *os << r.name; }

class Chassis : public ::testing::TestWithParam<ChassisRun> {};

TEST_P(Chassis, KeepsItsWheelsDownAndItsGlassWhole) {
  const ChassisRun& r = GetParam();
  const auto run = Drive(r.script, r.seconds, r.car, r.start, 1, r.map, r.options);
  ASSERT_FALSE(run.empty());
  double startX = 0, startZ = 0, yaw = 0;
  if (std::sscanf(r.start, "%lf,%lf,%lf", &startX, &startZ, &yaw) == 3) {
    EXPECT_NEAR(run.front().pos[0], startX, 0.5) << "the run starts on its lane";
    EXPECT_NEAR(run.front().pos[2], startZ, 0.5) << "the run starts on its lane";
  }
  const Sample* before = nullptr;
  double lift = 0, liftAt = 0, speedLo = 1e9, speedHi = -1e9, steer = 0;
  for (const Sample& s : run) {
    ASSERT_FALSE(s.nan) << s.t;
    if (!before && s.t >= r.from) before = &s;
    if (s.t < r.from || s.t > r.to) continue;
    if (s.wheelLift > lift) {
      lift = s.wheelLift;
      liftAt = s.t;
    }
    speedLo = std::min(speedLo, s.speed);
    speedHi = std::max(speedHi, s.speed);
    steer = std::max(steer, std::abs(s.steer));
  }
  ASSERT_TRUE(before);
  RecordProperty("wheel_lift_m", std::to_string(lift));
  EXPECT_LT(lift, kOnItsSide) << "on its side or roof at " << liftAt << " s";
  EXPECT_GE(steer, r.steerAtLeast) << "the run turns its wheels";
  EXPECT_GE(speedLo, r.kmhLo);
  EXPECT_LE(speedHi, r.kmhHi);
  if (r.obstacle > 0) {
    EXPECT_LE(lift, r.obstacle + r.allowedLift) << "a wheel left the ground";
  }
  const Sample& last = run.back();
  RecordProperty("dented_springs", std::to_string(last.dented - before->dented));
  EXPECT_EQ(last.brokenGlass, 0);
  EXPECT_LE(last.dented - before->dented, r.dentsAllowed);
  EXPECT_GT(last.pos[1], 0.3) << "the body sank onto its floor";
}

INSTANTIATE_TEST_SUITE_P(ExampleCars, Chassis, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Off the 1.2 m ramp at 50 km/h: one landing, then the wheels stay down and the car rides at its height.
class RampLanding : public ::testing::TestWithParam<int> {};

TEST_P(RampLanding, LandsWithoutASecondBounceOrBrokenGlass) {
  const auto run = Drive("cruise_50.txt", 13, GetParam(), "-60,30,0", 1);
  ASSERT_FALSE(run.empty());
  const Sample* airborne = nullptr;
  const Sample* landed = nullptr;
  double bounce = 0;
  for (const Sample& s : run) {
    ASSERT_FALSE(s.nan) << s.t;
    if (!airborne && s.wheelLift > 0.8) airborne = &s;
    if (airborne && !landed && s.wheelLift < 0.03) landed = &s;
    if (landed && s.t > landed->t + 0.15) bounce = std::max(bounce, s.wheelLift);
  }
  ASSERT_TRUE(airborne) << "never left the ramp";
  ASSERT_TRUE(landed) << "never landed";
  RecordProperty("take_off_kmh", std::to_string(airborne->speed));
  RecordProperty("second_bounce_m", std::to_string(bounce));
  EXPECT_NEAR(airborne->speed, 50, 8);
  EXPECT_LE(bounce, kAllowedLift);
  EXPECT_EQ(run.back().brokenGlass, 0);
  EXPECT_NEAR(run.back().pos[1], run.front().pos[1], 0.05) << "the landing folded the suspension or the floor";
}

INSTANTIATE_TEST_SUITE_P(ExampleCars, RampLanding, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Full" : "Light"; });

// Full throttle up the city's first street: the car holds its lane, so a symmetric frame pulls to
// neither side through the launch wheelspin and on.
class CityStraight : public ::testing::TestWithParam<int> {};

TEST_P(CityStraight, FullThrottleHoldsItsLaneFor300Metres) {
  const auto run = Drive("full_throttle.txt", 20, GetParam(), {}, 6, 0);
  ASSERT_FALSE(run.empty());
  const Sample* start = nullptr;
  for (const Sample& s : run)
    if (!start && s.t >= 1.0) start = &s;
  ASSERT_TRUE(start);
  const Sample& last = run.back();
  const double heading = YawChange(start->yaw, last.yaw);
  const double drift = std::abs(last.pos[0] - start->pos[0]);
  RecordProperty("heading_change_degrees", std::to_string(heading));
  RecordProperty("lateral_drift_m", std::to_string(drift));
  EXPECT_GT(Horizontal(*start, last), 300.0);
  EXPECT_LT(heading, 0.3);
  EXPECT_LT(drift, 1.0);
}

INSTANTIATE_TEST_SUITE_P(ExampleCars, CityStraight, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Full" : "Light"; });

}  // namespace
