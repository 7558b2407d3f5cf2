// Wrecks left alone: once a crash has crushed the frame and the car has come to rest, it stays at rest
// with no input, neither creeping off nor turning on the spot.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/driving/drive_run.h"

namespace {

using drivetest::Drive;
using drivetest::Horizontal;
using drivetest::Sample;
using drivetest::YawChange;

constexpr double kRestSeconds = 20;
constexpr double kMaxKmh = 0.5;
constexpr double kMaxDegreesPerSecond = 0.2;
constexpr double kMaxCreepMetres = 0.1;

struct Wreck {
  const char* name;
  int car;
  const char* script;
  const char* start;
  double restFrom;  // seconds: the wreck has come to rest
  int dentsAtLeast;
};

void PrintTo(const Wreck& w, std::ostream* os) { *os << w.name; }

const Wreck kWrecks[] = {
    {"WallAt73Full", 0, "wall_crash_73.txt", "0,-2380,0", 18, 500},
    {"WallAt73Light", 1, "wall_crash_73.txt", "0,-2380,0", 18, 50},
    // Full throttle down the whole straight: about 150 km/h into the far wall.
    {"WallAtFullThrottleLight", 1, "wall_crash_full_throttle.txt", "", 72, 100},
    // Off the ramp's edge, then into the barrier at about 50 km/h.
    {"RampSideIntoTheBarrierFull", 0, "ramp_side_90.txt", "-63.6,90,0", 48, 300},
};

class WreckAtRest : public ::testing::TestWithParam<Wreck> {};

TEST_P(WreckAtRest, NeitherCreepsNorTurns) {
  const Wreck& w = GetParam();
  const auto run = Drive(w.script, w.restFrom + kRestSeconds, w.car, w.start, 6);
  ASSERT_FALSE(run.empty());
  const Sample* from = nullptr;
  for (const Sample& s : run)
    if (!from && s.t >= w.restFrom) from = &s;
  ASSERT_TRUE(from);
  const Sample& last = run.back();
  ASSERT_GE(last.t - from->t, kRestSeconds - 0.5);
  EXPECT_GE(from->dented, w.dentsAtLeast) << "the crash did not crush the frame";
  double fastest = 0;
  for (const Sample& s : run) {
    ASSERT_FALSE(s.nan) << s.t;
    if (s.t >= from->t) fastest = std::max(fastest, std::abs(s.speed));
  }
  const double turnRate = YawChange(from->yaw, last.yaw) / (last.t - from->t);
  RecordProperty("fastest_kmh", std::to_string(fastest));
  RecordProperty("turn_degrees_per_second", std::to_string(turnRate));
  EXPECT_LT(fastest, kMaxKmh);
  EXPECT_LT(turnRate, kMaxDegreesPerSecond);
  EXPECT_LT(Horizontal(*from, last), kMaxCreepMetres) << "crept off";
}

INSTANTIATE_TEST_SUITE_P(ExampleCars, WreckAtRest, ::testing::ValuesIn(kWrecks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
