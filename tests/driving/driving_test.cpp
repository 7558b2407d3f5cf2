// The example cars driven by scripts on the test ground, measured from the level's telemetry: how they
// accelerate, reach their top speed, roll out, brake and rest. The figures are the game's promise to a
// player, so each is a test; every car has its own row of figures.
#include <ostream>

#include "tests/driving/drive_run.h"

namespace {

using drivetest::Drive;
using drivetest::Horizontal;
using drivetest::Sample;
using drivetest::YawChange;

}  // namespace

// The first sample at or after time t, or null.
const Sample* At(const std::vector<Sample>& run, double t) {
  for (const Sample& s : run)
    if (s.t >= t) return &s;
  return nullptr;
}

// The first sample after `from` at or below `kmh`, or null.
const Sample* SlowedTo(const std::vector<Sample>& run, const Sample* from, double kmh) {
  for (const Sample& s : run)
    if (from && s.t > from->t && s.speed <= kmh) return &s;
  return nullptr;
}

// The first sample after `from` that stands still, or null.
const Sample* Stopped(const std::vector<Sample>& run, const Sample* from) { return SlowedTo(run, from, 0.5); }

// Sideways distance of b from the line through a along a's heading (yaw about the vertical, degrees).
double Drift(const Sample& a, const Sample& b) {
  const double h = a.yaw * M_PI / 180;
  return std::abs((b.pos[0] - a.pos[0]) * std::cos(h) - (b.pos[2] - a.pos[2]) * std::sin(h));
}

struct CarFigures {
  const char* name;
  int car;                        // catalogue id
  double secondsTo100;            // at most
  double topSpeed;                // km/h, at least
  double coastMin, coastMax;      // m/s^2 rolling out from 70 km/h
  double brakeMetres;             // from 100 km/h, at most
  double straightDegrees;         // heading change over 450 m of full throttle, below
  double straightDrift;           // metres off the starting line over those 450 m, below
};

void PrintTo(const CarFigures& c, std::ostream* os) { *os << c.name; }

constexpr int kTopGear = 6;  // five forward gears: gear indices 2..6

class CarDrives : public ::testing::TestWithParam<CarFigures> {};

TEST_P(CarDrives, FullThrottleReachesTopSpeedInTopGearThroughEveryGearAndRunsStraight) {
  const CarFigures& c = GetParam();
  const auto run = Drive("full_throttle.txt", 45, c.car);
  ASSERT_FALSE(run.empty());
  const Sample* start = At(run, 0.5);  // the throttle goes down
  ASSERT_TRUE(start);
  double t100 = -1;
  const Sample* top = &run.front();
  bool gearUsed[kTopGear + 1] = {};
  for (const Sample& s : run) {
    ASSERT_FALSE(s.nan) << s.t;
    if (t100 < 0 && s.speed >= 100) t100 = s.t - start->t;
    if (s.speed > top->speed) top = &s;
    if (s.gear >= 0 && s.gear <= kTopGear) gearUsed[s.gear] = true;
  }
  RecordProperty("seconds_to_100", std::to_string(t100));
  RecordProperty("top_speed_kmh", std::to_string(top->speed));
  EXPECT_GT(t100, 0) << "never reached 100 km/h";
  EXPECT_LE(t100, c.secondsTo100);
  EXPECT_GE(top->speed, c.topSpeed);
  for (int g = 2; g <= kTopGear; ++g) EXPECT_TRUE(gearUsed[g]) << "the automatic gearbox skipped gear index " << g;
  // Drag and the end of the torque curve set the top speed: the car holds it in top gear, the engine
  // short of its limiter, and gains nothing over the last five seconds.
  const Sample& last = run.back();
  EXPECT_EQ(last.gear, kTopGear);
  EXPECT_NEAR(last.speed, top->speed, 1.0);
  const Sample* fiveBefore = At(run, last.t - 5);
  ASSERT_TRUE(fiveBefore);
  EXPECT_LT(last.speed - fiveBefore->speed, 1.0) << "still accelerating: top speed not reached";
  EXPECT_GT(last.rpm, 4500);
  EXPECT_LT(last.rpm, 5500);
  // With the wheel straight it holds its line over the first 450 m.
  const Sample* at450 = nullptr;
  for (const Sample& s : run)
    if (!at450 && Horizontal(*start, s) >= 450) at450 = &s;
  ASSERT_TRUE(at450);
  RecordProperty("heading_change_degrees", std::to_string(YawChange(start->yaw, at450->yaw)));
  RecordProperty("drift_metres", std::to_string(Drift(*start, *at450)));
  EXPECT_LT(YawChange(start->yaw, at450->yaw), c.straightDegrees);
  EXPECT_LT(Drift(*start, *at450), c.straightDrift);
}

TEST_P(CarDrives, RollsOutFromSeventyLikeARealCar) {
  const CarFigures& c = GetParam();
  const auto run = Drive("coast.txt", 40, c.car);
  const Sample* off = At(run, 7.0);  // the throttle comes up above 70 km/h
  ASSERT_TRUE(off);
  ASSERT_GT(off->speed, 75);
  const Sample* from = SlowedTo(run, off, 72);
  const Sample* to = SlowedTo(run, from, 68);
  ASSERT_TRUE(from && to) << "never rolled out below 68 km/h";
  const double decel = (from->speed - to->speed) / 3.6 / (to->t - from->t);
  RecordProperty("coasting_m_per_s2", std::to_string(decel));
  EXPECT_GE(decel, c.coastMin);
  EXPECT_LE(decel, c.coastMax);
}

TEST_P(CarDrives, BrakesFromHundredShortAndStraightAndTheHandbrakeIsWeaker) {
  const CarFigures& c = GetParam();
  const auto run = Drive("brake_from_100.txt", 18, c.car);
  const Sample* brakeOn = At(run, 11.0);
  ASSERT_TRUE(brakeOn);
  EXPECT_GE(brakeOn->speed, 100) << "braking starts from 100 km/h or more";
  const Sample* from100 = SlowedTo(run, brakeOn, 100);
  const Sample* stop = Stopped(run, from100);
  ASSERT_TRUE(from100 && stop);
  RecordProperty("braking_metres", std::to_string(Horizontal(*from100, *stop)));
  EXPECT_LE(Horizontal(*from100, *stop), c.brakeMetres);
  EXPECT_LE(YawChange(from100->yaw, stop->yaw), 5.0);
  // The handbrake holds only the rear wheels: from 60 km/h it needs more road than the brake.
  const auto hand = Drive("handbrake.txt", 20, c.car);
  const Sample* handFrom60 = SlowedTo(hand, At(hand, 5.5), 60);
  const Sample* handStop = Stopped(hand, handFrom60);
  const Sample* brakeFrom60 = SlowedTo(run, brakeOn, 60);
  ASSERT_TRUE(handFrom60 && handStop && brakeFrom60);
  RecordProperty("handbrake_metres_from_60", std::to_string(Horizontal(*handFrom60, *handStop)));
  EXPECT_GT(Horizontal(*handFrom60, *handStop), 1.5 * Horizontal(*brakeFrom60, *stop));
}

INSTANTIATE_TEST_SUITE_P(ExampleCars, CarDrives,
                         ::testing::Values(CarFigures{"Full", 0, 12, 150, 0.3, 0.8, 45, 0.3, 1.0},
                                           CarFigures{"Light", 1, 12, 150, 0.3, 0.8, 45, 0.3, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// 120 m before the wall across the straight's far end (map y = 2500).
const char* const kBeforeTheWall = "0,-2380,0";

// Each car with the dents that mark its impact: the light car's coarse frame has a fifth of the springs.
struct WallCrash {
  int car;
  int dents;
};

void PrintTo(const WallCrash& w, std::ostream* os) { *os << "car " << w.car; }

class WallCrashTest : public ::testing::TestWithParam<WallCrash> {};

TEST_P(WallCrashTest, FiftyIntoTheWallDentsTheFrontAndStaysWhole) {
  const WallCrash& w = GetParam();
  const auto run = Drive("wall_crash.txt", 20, w.car, kBeforeTheWall);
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
