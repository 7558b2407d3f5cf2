// The pause menu in headless runs of the map level, driven by scripts that press Escape and tap the
// menu's buttons: the autopilot's modes on the example car on the test ground, and Call 911 on a map
// without repair stations.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_softcar.h"
#include "tests/support/temp_dir.h"
#include "tests/support/telemetry_line.h"

namespace fs = std::filesystem;
using testsupport::TelemetryNumber;

namespace {

struct Sample {
  double t = 0, speed = 0, yaw = 0;
  double pos[3] = {0, 0, 0};
  int menu = 0, autopilot = 0, slot = 0;
};

struct PauseMenuRun : ::testing::Test {
  TempDir scratch;
  const fs::path& dir = scratch.path;

  // Runs the level with the script; the samples once the car is loaded.
  std::vector<Sample> Run(const std::string& script, double seconds) {
    std::ofstream(dir / "script.txt") << script;
    const std::string tel = (dir / "t.jsonl").string();
    const std::string args = "--headless --scene 2 --map 1 --car 0 --dt 0.0166667 --seconds " + std::to_string(seconds) +
                             " --input " + (dir / "script.txt").string() + " --telemetry " + tel +
                             " --telemetry-every 6 --data-dir " + (dir / "data").string();
    EXPECT_EQ(testsupport::RunSoftcar(args), 0) << args;
    std::vector<Sample> out;
    for (const std::string& l : testsupport::ReadLines(tel)) {
      if (l.find("\"loaded\":true") == std::string::npos) continue;
      Sample s;
      s.t = TelemetryNumber(l, "t");
      s.speed = TelemetryNumber(l, "speed_kmh");
      s.yaw = TelemetryNumber(l, "yaw");
      s.menu = static_cast<int>(TelemetryNumber(l, "menu"));
      s.autopilot = static_cast<int>(TelemetryNumber(l, "autopilot"));
      s.slot = static_cast<int>(TelemetryNumber(l, "slot"));
      testsupport::TelemetryVector(l, "pos", s.pos);
      out.push_back(s);
    }
    return out;
  }
  std::string Log() const {
    std::string all;
    for (const std::string& l : testsupport::ReadLines((dir / "data" / "softcar.log").string())) all += l + "\n";
    return all;
  }
};

double Horizontal(const Sample& a, const Sample& b) { return std::hypot(a.pos[0] - b.pos[0], a.pos[2] - b.pos[2]); }

// Opens the autopilot panel, picks a mode, sets the throttle slider (0..1 along it: 0.5 is none, 1 full)
// and closes the menu again.
std::string Autopilot(double at, const char* mode, double throttleAlong, const std::string& extra = "") {
  auto t = [at](double dt) { return std::to_string(at + dt) + " "; };
  std::string s = t(0) + "key_tap Escape\n" + t(0.2) + "ui_tap ButtonAutopilot\n" + t(0.4) + "ui_tap " + mode + "\n";
  if (throttleAlong >= 0) s += t(0.6) + "ui_tap SliderThrottle " + std::to_string(throttleAlong) + " 0.5\n";
  s += extra.empty() ? "" : t(0.8) + extra + "\n";
  return s + t(1.2) + "key_tap Escape\n" + t(1.4) + "key_tap Escape\n";
}

}  // namespace

TEST_F(PauseMenuRun, ChaseBringsTheCarBackToTheParkedCarOfTheFirstSlot) {
  // A second car is spawned beside the first (which stays parked in slot 0), drives off at full throttle
  // for two seconds under the fixed autopilot, then chases the parked one.
  const std::string script =
      "0.5 key_tap Escape\n0.7 ui_tap ButtonSpawnNewCar\n0.9 ui_tap ButtonCarModesMenu\n1.1 ui_tap ButtonCarMode0\n"
      "1.3 ui_tap ButtonSpawnNew\n" +
      Autopilot(3.0, "ButtonAutopilotFixed", 1) + Autopilot(7.0, "ButtonAutopilotChase", -1);
  const auto run = Run(script, 30);
  ASSERT_GT(run.size(), 20u);
  const Sample& parked = run.front();
  double farthest = 0;
  for (const Sample& s : run) farthest = std::max(farthest, Horizontal(s, parked));
  EXPECT_GT(farthest, 25) << "it drove off first";
  EXPECT_EQ(run.back().slot, 1);
  EXPECT_EQ(run.back().autopilot, 2);
  EXPECT_EQ(run.back().menu, 0);
  EXPECT_LT(Horizontal(run.back(), parked), 10);
  EXPECT_LT(std::abs(run.back().speed), 1) << "and stopped there";
}

TEST_F(PauseMenuRun, FixedHoldsItsLineAndTheLimiterItsSpeed) {
  const struct {
    const char* name;
    double throttleAlong;
    const char* extra;
  } cases[] = {{"half throttle, straight", 0.75, ""}, {"full throttle, limited to 30", 1, "ui_type InputFieldSpeedLimit 30"}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    const auto run = Run(Autopilot(0.5, "ButtonAutopilotFixed", tc.throttleAlong, tc.extra), 16);
    ASSERT_GT(run.size(), 20u);
    // The line is the one the car takes once rolling (a car at rest sits a fraction of a degree off).
    size_t rolling = 0;
    while (rolling + 1 < run.size() && run[rolling].speed < 10) ++rolling;
    const Sample& start = run[rolling];
    const Sample& end = run.back();
    EXPECT_EQ(end.autopilot, 1);
    EXPECT_GT(Horizontal(start, end), 100) << "it drove";
    // Heading kept, and the end on the start's heading.
    const double yaw = start.yaw * M_PI / 180;
    const double across = (end.pos[0] - start.pos[0]) * std::cos(yaw) - (end.pos[2] - start.pos[2]) * std::sin(yaw);
    const double distance = Horizontal(start, end);
    EXPECT_LT(std::abs(across), 0.5 + 0.01 * distance) << distance << " m";
    double dyaw = std::fmod(end.yaw - start.yaw + 540.0, 360.0) - 180.0;
    EXPECT_LT(std::abs(dyaw), 1.0);
    if (*tc.extra) {
      for (const Sample& s : run)
        if (s.t > 10) EXPECT_NEAR(s.speed, 30, 3) << s.t;
    }
  }
}

// The test ground's repair station stands 55 m behind the start; the progress file gives 3000 money.
TEST_F(PauseMenuRun, Call911TowsToTheRepairStationForItsPriceEvenIntoDebt) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "saveplayer.qmr") << "0\n0\n0\n0\n0\n0\n45\n100\n3000\n";
  const auto run = Run("0.5 key_down W\n2.5 key_up W\n4.0 key_tap Escape\n4.2 ui_tap ButtonCall911\n4.4 key_tap Escape\n", 6);
  ASSERT_FALSE(run.empty());
  const std::string tel = (dir / "t.jsonl").string();
  const auto lines = testsupport::ReadLines(tel);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(TelemetryNumber(lines.back(), "money"), -2000);
  EXPECT_LT(run.front().pos[2] - 1, 0.1) << "the car starts at the spawn";
  EXPECT_NEAR(run.back().pos[2], 55, 3) << "world z = -(map y): the station at map y = -55";
  EXPECT_NEAR(run.back().pos[0], 0, 3);
}

TEST_F(PauseMenuRun, CarOptionsSetTheFuelLevel) {
  const auto run = Run("1.0 key_tap Escape\n1.2 ui_tap ButtonCarOptions\n1.4 ui_tap ButtonFuel14\n1.6 key_tap Escape\n"
                       "1.8 key_tap Escape\n",
                       2.5);
  ASSERT_FALSE(run.empty());
  const std::string tel = (dir / "t.jsonl").string();
  const auto lines = testsupport::ReadLines(tel);
  ASSERT_FALSE(lines.empty());
  // The example car's tank holds 45 litres; a quarter, less what the idling engine burnt since.
  EXPECT_NEAR(TelemetryNumber(lines.back(), "fuel"), 45 * 0.25, 0.05);
}
