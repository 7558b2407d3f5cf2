// Command line of softcar. Both runtimes take the same flags.
#pragma once

#include <string>
#include <vector>

namespace app {

struct Screenshot {
  std::string path;
  double atSeconds = 0;  // game time
};

struct Options {
  bool headless = false;
  int scene = 0;
  long frames = -1;      // stop after this many frames (-1: no limit)
  double seconds = -1;   // stop after this much game time (-1: no limit)
  double dt = -1;        // fixed frame time; -1: real time
  std::string dataDir, packageDir, logFile, inputFile, telemetryFile;
  int telemetryEvery = 1;
  bool profile = false;  // telemetry also carries frame, solver and collision times
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::vector<Screenshot> screenshots;
  int mapId = -1;  // --map: catalogue map id for the level
  int carId = -1;  // --car: catalogue car id of the first spawn (testing)
  // --map / --car given a mod's folder name instead of an id (ids follow folder order, so they shift
  // when a folder is added); resolved against the catalogue once it is scanned.
  std::string mapFolder, carFolder;
  // --start X,Z,YAW: the first spawn stands at world (X, spawn height, Z), turned YAW degrees about
  // the vertical from the map's start heading (testing); empty: the map's spawn marker.
  std::vector<double> start;
  bool noAds = false;  // --no-ads: no house ads (and so no consent dialog)
  double timeOfDay = -1;  // --time-of-day: start hour of a map's day cycle (testing); -1: the map's own
  bool help = false, version = false;
};

// Parses argv; on a bad flag or value returns false with the reason in `error`.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string Usage();
const char* VersionText();

}  // namespace app
