// A headless run of the map level on the test ground with a scripted input, read back from its
// telemetry: what the driving tests measure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_softcar.h"

namespace drivetest {

namespace fs = std::filesystem;

struct Sample {
  double t = 0, speed = 0, yaw = 0, extent = 0, wheelLift = 0, steer = 0, rpm = 0;
  double pos[3] = {0, 0, 0};
  int gear = 0, dented = 0, brokenGroups = 0, brokenGlass = 0;
  bool nan = false;
};

// Value of a number field, or NAN.
inline double Number(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return NAN;
  return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

// `car`: catalogue id (0 the full example car, 1 the light one); `start`: "--start" value or empty;
// `map`: catalogue id (1 the test ground, 0 the city); `options`: the options file the run starts with
// (empty: the game writes its defaults).
inline std::vector<Sample> Drive(const std::string& script, double seconds, int car = 0, const std::string& start = {},
                                 int every = 6, int map = 1, const std::string& options = {}) {
  const std::string name = std::to_string(::getpid()) + "-" + std::to_string(map) + "-" + std::to_string(car) + "-" +
                           start + "-" + script;
  const fs::path dir = fs::temp_directory_path() / ("softcar-drive-" + name);
  fs::remove_all(dir);
  if (!options.empty()) {
    fs::create_directories(dir / "data");
    std::FILE* f = std::fopen((dir / "data" / "option.qmr").string().c_str(), "w");
    if (f) {
      std::fputs(options.c_str(), f);
      std::fclose(f);
    }
  }
  const std::string tel = (dir / "t.jsonl").string();
  const std::string args = "--headless --scene 2 --map " + std::to_string(map) + " --car " + std::to_string(car) +
                           (start.empty() ? std::string() : " --start " + start) + " --dt 0.0166667 --seconds " +
                           std::to_string(seconds) +
                           " --input " + std::string(DRIVING_SCRIPTS_DIR) + "/" + script + " --telemetry " + tel +
                           " --telemetry-every " + std::to_string(every) + " --data-dir " + (dir / "data").string();
  EXPECT_EQ(testsupport::RunSoftcar(args), 0) << args;
  std::vector<Sample> out;
  for (const std::string& l : testsupport::ReadLines(tel)) {
    if (l.find("\"loaded\":true") == std::string::npos) continue;
    Sample s;
    s.t = Number(l, "t");
    s.speed = Number(l, "speed_kmh");
    s.yaw = Number(l, "yaw");
    s.rpm = Number(l, "rpm");
    s.gear = static_cast<int>(Number(l, "gear"));
    s.extent = Number(l, "extent");
    s.wheelLift = Number(l, "wheel_lift");
    s.steer = Number(l, "steer");
    s.dented = static_cast<int>(Number(l, "deformed_springs"));
    s.brokenGroups = static_cast<int>(Number(l, "broken_groups"));
    s.brokenGlass = static_cast<int>(Number(l, "glass_broken"));
    s.nan = l.find("\"nan\":true") != std::string::npos;
    const size_t p = l.find("\"pos\":[");
    if (p != std::string::npos) std::sscanf(l.c_str() + p + 7, "%lf,%lf,%lf", &s.pos[0], &s.pos[1], &s.pos[2]);
    out.push_back(s);
  }
  fs::remove_all(dir);
  return out;
}

inline double Horizontal(const Sample& a, const Sample& b) { return std::hypot(a.pos[0] - b.pos[0], a.pos[2] - b.pos[2]); }

inline double YawChange(double a, double b) {
  double d = std::fmod(b - a + 540.0, 360.0) - 180.0;
  return std::abs(d);
}

}  // namespace drivetest
