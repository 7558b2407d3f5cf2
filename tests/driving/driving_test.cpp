// The example car driven by scripts on the test ground, measured from the level's telemetry: how it
// accelerates, brakes and rests. The figures are the game's promise to a player, so each is a test.
#include <ostream>

#include "tests/driving/drive_run.h"

namespace {

using drivetest::Drive;
using drivetest::Horizontal;
using drivetest::Sample;
using drivetest::YawChange;

}  // namespace

TEST(Driving, FullThrottleReachesFiftyInEightAndSeventyInTwentySeconds) {
  const auto run = Drive("full_throttle.txt", 21.5);
  ASSERT_FALSE(run.empty());
  double t50 = -1, t70 = -1;
  int topGear = 0;
  for (const Sample& s : run) {
    ASSERT_FALSE(s.nan) << s.t;
    if (t50 < 0 && s.speed >= 50) t50 = s.t - 0.5;
    if (t70 < 0 && s.speed >= 70) t70 = s.t - 0.5;
    topGear = std::max(topGear, s.gear);
  }
  RecordProperty("seconds_to_50", std::to_string(t50));
  RecordProperty("seconds_to_70", std::to_string(t70));
  EXPECT_GT(t50, 0) << "never reached 50 km/h";
  EXPECT_LE(t50, 8.0);
  EXPECT_GT(t70, 0) << "never reached 70 km/h";
  EXPECT_LE(t70, 20.0);
  EXPECT_GE(topGear, 4) << "the automatic gearbox shifts up through the gears";
  // With the wheel straight it holds its heading: within a degree over 300 m and more.
  const Sample* start = nullptr;
  for (const Sample& s : run)
    if (!start && s.t >= 1.0) start = &s;
  ASSERT_TRUE(start);
  RecordProperty("heading_change_degrees", std::to_string(YawChange(start->yaw, run.back().yaw)));
  EXPECT_GT(Horizontal(*start, run.back()), 300.0);
  EXPECT_LE(YawChange(start->yaw, run.back().yaw), 1.0);
}

TEST(Driving, BrakingFromFiftyStopsWithinTwentyMetresAndStraight) {
  const auto run = Drive("brake_from_50.txt", 12);
  ASSERT_FALSE(run.empty());
  // The brake goes on at 5 s above 50 km/h; the distance counts from the moment the car is down to 50.
  const Sample* brakeOn = nullptr;
  const Sample* start = nullptr;
  const Sample* stop = nullptr;
  for (const Sample& s : run) {
    if (!brakeOn && s.t >= 5.0) brakeOn = &s;
    if (brakeOn && !start && s.speed <= 50) start = &s;
    if (start && !stop && s.speed < 0.5) stop = &s;
  }
  ASSERT_TRUE(brakeOn && start && stop);
  EXPECT_GE(brakeOn->speed, 50) << "braking starts from 50 km/h or more";
  const double distance = Horizontal(*start, *stop);
  RecordProperty("braking_metres", std::to_string(distance));
  EXPECT_LE(distance, 20.0);
  EXPECT_LE(YawChange(start->yaw, stop->yaw), 20.0);
}

TEST(Driving, RestsOnItsTyresWithoutDriftingOrSinking) {
  const auto run = Drive("rest.txt", 65);
  ASSERT_GT(run.size(), 10u);
  // From 5 s on, once the drop from the spawn height has settled on the tyres: 60 s of rest.
  const Sample* settled = nullptr;
  for (const Sample& s : run)
    if (s.t >= 5.0) {
      settled = &s;
      break;
    }
  ASSERT_TRUE(settled);
  // The test ground lies at height 0, so the centre vertex's height is the ride height.
  ASSERT_GT(settled->pos[1], 0.1);
  for (const Sample& s : run) {
    EXPECT_FALSE(s.nan);
    if (s.t < settled->t) continue;
    EXPECT_LE(Horizontal(*settled, s), 0.1) << s.t;
    EXPECT_LE(std::abs(s.pos[1] - settled->pos[1]), 0.01 * settled->pos[1]) << s.t;
  }
}

// Each car with the dents that mark its impact: the light car's coarse frame has a fifth of the springs.
struct WallCrash {
  int car;
  int dents;
};

void PrintTo(const WallCrash& w, std::ostream* os) { *os << "car " << w.car; }

class WallCrashTest : public ::testing::TestWithParam<WallCrash> {};

TEST_P(WallCrashTest, FiftyIntoTheWallDentsTheFrontAndStaysWhole) {
  const WallCrash& w = GetParam();
  const auto run = Drive("wall_crash.txt", 40, w.car);
  ASSERT_FALSE(run.empty());
  const int restingDents = run.front().dented;
  const Sample* after = nullptr;
  for (const Sample& s : run)
    if (!after && s.dented > restingDents + w.dents) after = &s;
  ASSERT_TRUE(after) << "the car never hit the wall";
  // The impact speed: the fastest in the half second before the dents show.
  double impact = 0;
  for (const Sample& s : run)
    if (s.t > after->t - 0.5 && s.t <= after->t) impact = std::max(impact, s.speed);
  RecordProperty("impact_kmh", std::to_string(impact));
  EXPECT_NEAR(impact, 50, 6) << "the run meets the wall at about 50 km/h";
  const Sample& last = run.back();
  EXPECT_GT(last.dented, restingDents + w.dents);  // rest lengths moved: a dent
  EXPECT_GE(last.brokenGlass, 1);
  for (const Sample& s : run) {
    EXPECT_FALSE(s.nan) << s.t;
    EXPECT_LT(s.extent, 20.0) << s.t;
  }
}

INSTANTIATE_TEST_SUITE_P(ExampleCars, WallCrashTest, ::testing::Values(WallCrash{0, 100}, WallCrash{1, 20}),
                         [](const auto& info) { return info.param.car == 0 ? "Full" : "Light"; });

// Radius of the least-squares circle through the horizontal positions.
double CircleRadius(const std::vector<const Sample*>& pts) {
  double mx = 0, mz = 0;
  for (const Sample* s : pts) {
    mx += s->pos[0];
    mz += s->pos[2];
  }
  mx /= pts.size();
  mz /= pts.size();
  double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
  for (const Sample* s : pts) {
    const double u = s->pos[0] - mx, v = s->pos[2] - mz;
    suu += u * u, svv += v * v, suv += u * v;
    suuu += u * u * u, svvv += v * v * v, suvv += u * v * v, svuu += v * u * u;
  }
  const double det = suu * svv - suv * suv;
  const double uc = (0.5 * (suuu + suvv) * svv - 0.5 * (svvv + svuu) * suv) / det;
  const double vc = (0.5 * (svvv + svuu) * suu - 0.5 * (suuu + suvv) * suv) / det;
  return std::sqrt(uc * uc + vc * vc + (suu + svv) / pts.size());
}

TEST(Driving, FullLockCircleAtTwentyIsTighterThanFourteenMetres) {
  const auto run = Drive("circle.txt", 30);
  std::vector<const Sample*> circling;
  double speed = 0;
  for (const Sample& s : run)
    if (s.t > 10) {
      circling.push_back(&s);
      speed += s.speed;
    }
  ASSERT_GT(circling.size(), 20u);
  speed /= circling.size();
  const double radius = CircleRadius(circling);
  RecordProperty("circle_radius_m", std::to_string(radius));
  EXPECT_NEAR(speed, 20, 5) << "the pulses hold about 20 km/h";
  EXPECT_LT(radius, 14.0);
}
